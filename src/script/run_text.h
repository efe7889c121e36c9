// The text Run compiles: CR LF line ends, no longer than the Run buffer.
#pragma once

#include <cstddef>
#include <string>

namespace ombrix {

constexpr size_t kMaxRunText = 65534;  // what the Run buffer holds

// Line feeds that follow no carriage return become CR LF, as in the editor's
// text.
std::string ToRunText(const std::string& text);

// Why `runText` cannot run, or empty when it can: it is longer than the Run
// buffer, or a NUL byte would end it early (then `line` is that line, else 0).
std::string RunTextRefusal(const std::string& runText, unsigned& line);

}  // namespace ombrix
