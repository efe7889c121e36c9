// Script files: the editor's .BAS format (a 4-byte little-endian count N, at
// most 0xFFFFF, then N bytes of text) or plain text, both single-byte.
#pragma once

#include <cstddef>
#include <string>

namespace ombrix {

enum class ScriptFormat { kBas, kPlain };

struct ScriptFile {
  std::string text;
  ScriptFormat format = ScriptFormat::kBas;
  size_t unread = 0;  // bytes after a .BAS text, which the readers refuse
};

constexpr size_t kMaxBasCount = 0xFFFFF;
constexpr size_t kBasCountSize = 4;
// Bytes past a .BAS text do not count, so no reader needs more than these to
// tell a .BAS file and take its text.
constexpr size_t kMaxBasFileBytes = kBasCountSize + kMaxBasCount;

// A .BAS file when the first four bytes are a count the bytes after them can
// satisfy (what follows the text is counted in `unread`); plain text
// otherwise, a UTF-8 byte-order mark at its start skipped.
ScriptFile DecodeScript(const std::string& bytes);

// Why a .BAS file cannot be read as it is: its count leaves text after it
// unread (a zero-filled file, a count cut short), which would be dropped
// without a word; empty when nothing is left.
std::string FramingProblem(const ScriptFile& script);

// The bytes of a file holding `script`; false when the .BAS format cannot
// hold its text (longer than kMaxBasCount).
bool EncodeScript(const ScriptFile& script, std::string& bytes);

}  // namespace ombrix
