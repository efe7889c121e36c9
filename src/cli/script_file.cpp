/*
 * Turns the bytes of a script file into the text Run takes.
 */
#include "cli/script_file.h"

#include <cstdint>

namespace ombrix {

std::string ScriptTextFromBytes(const std::string& bytes) {
  if (bytes.size() >= 4) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    // The count is little-endian: 05 00 00 00 is 5. Plain text starting with four letters reads as
    // a number far above kMaxBasCount and so stays plain.
    const uint32_t count = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (count <= kMaxBasCount && bytes.size() - 4 >= count) return bytes.substr(4, count);
  }
  return bytes;
}

std::string ToRunText(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size() && result.size() < kMaxRunText; ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  // A CR LF pair added at 65533 characters makes 65535, one too many.
  if (result.size() > kMaxRunText) result.resize(kMaxRunText);
  return result;
}

}  // namespace ombrix
