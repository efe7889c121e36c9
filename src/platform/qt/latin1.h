// Script text is Latin-1 throughout: what a script shows reaches Qt this way.
#pragma once

#include <QString>
#include <string>

namespace ombrix {

inline QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ombrix
