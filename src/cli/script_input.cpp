#include "cli/script_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ombrix {

namespace {

// Reads at most `limit` bytes; `more` tells whether the stream holds more.
// Bounded, so that a device like /dev/zero cannot fill the memory; grown as
// the bytes come, since the limit is far beyond a usual script and every
// page made ready for it is paid for at start-up.
bool ReadBounded(FILE* stream, size_t limit, std::string& bytes, bool& more) {
  constexpr size_t kFirstPiece = 4096;  // a page: most scripts fit
  size_t got = 0;
  for (size_t piece = kFirstPiece; got <= limit; piece *= 2) {
    bytes.resize(std::min(got + piece, limit + 1));
    const size_t read = std::fread(bytes.data() + got, 1, bytes.size() - got, stream);
    got += read;
    if (got < bytes.size()) break;
  }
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
  return ReadScriptPath(options.scriptArguments[0], script, error);
}

bool ReadScriptPath(const std::string& path, ScriptFile& script, std::string& error) {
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
  if (more) ++script.unread;  // at least: the stream goes on
  if (more && script.format == ScriptFormat::kPlain) {
    error = "cannot read '" + path + "': longer than any script (" + std::to_string(kMaxBasFileBytes) + " bytes)";
    return false;
  }
  return true;
}

}  // namespace ombrix
