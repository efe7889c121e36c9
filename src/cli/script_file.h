// Reading a script for Run: either the editor's .BAS format (a 4-byte count and
// the text) or plain text, turned into the CR LF text the editor hands to Run.
#pragma once

#include <optional>
#include <string>

namespace ombrix {

constexpr unsigned long kMaxBasCount = 0xFFFFF;
constexpr size_t kMaxRunText = 65534;  // what the Run buffer holds

// The script text stored in `bytes`, a .BAS file when its first four bytes are
// a count it can satisfy, plain text otherwise.
std::string ScriptTextFromBytes(const std::string& bytes);

// Line feeds that follow no carriage return become CR LF; the result is cut to
// what the Run buffer holds.
std::string ToRunText(const std::string& text);

}  // namespace ombrix
