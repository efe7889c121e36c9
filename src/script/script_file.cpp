/*
 * Converts between a script file's bytes and its text. DecodeScript tries the counted format first
 * and falls back to plain text; the bytes it leaves over are what FramingProblem reports.
 * EncodeScript writes the format the script carries, without a byte-order mark.
 */
#include "script/script_file.h"

#include <cstdint>

namespace ombrix {

namespace {

constexpr const char kUtf8Mark[] = "\xEF\xBB\xBF";

}  // namespace

ScriptFile DecodeScript(const std::string& bytes) {
  if (bytes.size() >= kBasCountSize) {
    uint32_t count = 0;
    // The lowest byte comes first: 05 01 00 00 is 5 + 256 = 261. The unsigned cast keeps bytes
    // above 0x7F from being sign-extended into the higher ones.
    for (size_t i = 0; i < kBasCountSize; ++i) count |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 8 * i;
    if (count <= kMaxBasCount && bytes.size() - kBasCountSize >= count)
      return {bytes.substr(kBasCountSize, count), ScriptFormat::kBas, bytes.size() - kBasCountSize - count};
  }
  const bool marked = bytes.rfind(kUtf8Mark, 0) == 0;
  // The array's size includes its closing NUL, hence the 1 taken off to skip three bytes.
  return {bytes.substr(marked ? sizeof kUtf8Mark - 1 : 0), ScriptFormat::kPlain};
}

std::string FramingProblem(const ScriptFile& script) {
  if (script.format != ScriptFormat::kBas || script.unread == 0) return {};
  return "the .BAS count at its start (" + std::to_string(script.text.size()) + " bytes) leaves the text after it unread";
}

bool EncodeScript(const ScriptFile& script, std::string& bytes) {
  bytes.clear();
  if (script.format == ScriptFormat::kBas) {
    if (script.text.size() > kMaxBasCount) return false;
    for (size_t i = 0; i < kBasCountSize; ++i) bytes += static_cast<char>(script.text.size() >> 8 * i);
  }
  bytes += script.text;
  return true;
}

}  // namespace ombrix
