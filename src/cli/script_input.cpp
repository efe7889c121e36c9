#include "cli/script_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ombrix {

namespace {

// Reads at most `limit` bytes; `more` tells whether the stream holds more.
// Bounded, so that a device like /dev/zero cannot fill the memory.
bool ReadBounded(FILE* stream, size_t limit, std::string& bytes, bool& more) {
  bytes.resize(limit + 1);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), stream);
  more = got > limit;
  bytes.resize(more ? limit : got);
  return std::ferror(stream) == 0;
}

}  // namespace

bool ReadScriptInput(const RunOptions& options, ScriptFile& script, std::string& error) {
  if (options.hasText) {
    script = {options.text, ScriptFormat::kPlain};
    return true;
  }
  const std::string& path = options.scriptArguments[0];
  errno = 0;
  FILE* stream = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  std::string bytes;
  bool more = false;
  const bool read = stream && ReadBounded(stream, kMaxBasFileBytes, bytes, more);
  const int reason = errno;
  if (stream && stream != stdin) std::fclose(stream);
  if (!read) {
    error = "cannot read '" + path + "': " + (reason ? std::strerror(reason) : "not a readable file");
    return false;
  }
  script = DecodeScript(bytes);
  if (more && script.format == ScriptFormat::kPlain) {
    error = "cannot read '" + path + "': longer than any script (" + std::to_string(kMaxBasFileBytes) + " bytes)";
    return false;
  }
  return true;
}

}  // namespace ombrix
