// The name of a batch's output file, made from the input's by a pattern such
// as "{name}_grey.{ext}": {name} is the input's file name without its
// extension, {ext} that extension (without the full stop). The output's format
// follows from the extension the pattern gives.
#pragma once

#include <string>

namespace ombrix {

// The outputs keep the inputs' names.
inline constexpr const char* kDefaultNamePattern = "{name}.{ext}";

// Why `pattern` cannot name an output file (an unknown or unclosed {...}, a
// folder separator, no name at all), or empty when it can.
std::string NamePatternError(const std::string& pattern);

// The output file name for `input` (a path; only its last part counts). An
// input without an extension drops the full stop before {ext} with it, so
// "photo" under "{name}_grey.{ext}" becomes "photo_grey". `pattern` is one
// NamePatternError accepts.
std::string OutputName(const std::string& pattern, const std::string& input);

}  // namespace ombrix
