/*
 * Hands out a script text line by line from a private buffer, so callers may write into a line
 * without touching the text.
 */
#include "compiler/script_lines.h"

#include <cstring>

namespace ombrix {

ScriptLines::ScriptLines(char* text) : rest_(text) {
  for (char* c = text; *c; ++c)
    if (*c == '\t' || *c == '\n') *c = ' ';
}

char* ScriptLines::Next(bool& tooLong) {
  tooLong = false;
  if (!rest_ || !*rest_) return nullptr;
  const char* end = std::strchr(rest_, '\r');
  const size_t length = end ? static_cast<size_t>(end - rest_) : std::strlen(rest_);
  if (length > kMaxLineLength) {
    tooLong = true;
    // The position does not move, so further calls report the same line again.
    return nullptr;
  }
  std::memcpy(line_, rest_, length);
  line_[length] = '\0';
  // A carriage return that ends the text yields no extra line.
  rest_ = end ? end + 1 : nullptr;
  if (char* comment = std::strchr(line_, '\'')) *comment = '\0';
  return line_;
}

void TrimBlanks(char* text) {
  size_t start = 0;
  while (text[start] == ' ') ++start;
  size_t length = std::strlen(text + start);
  std::memmove(text, text + start, length + 1);
  while (length > 1 && text[length - 1] == ' ') text[--length] = '\0';
}

}  // namespace ombrix
