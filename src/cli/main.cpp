// ombrix-run: compiles and runs one script from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/options.h"
#include "cli/script_file.h"
#include "platform/console/console_platform.h"
#include "run/run_script.h"

namespace {

// False with errno set when the stream cannot be read to its end.
bool ReadStream(FILE* stream, std::string& bytes) {
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, got);
  return std::ferror(stream) == 0;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool read = ReadStream(file, bytes);
  std::fclose(file);
  return read;
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "ombrix-run: %s\nTry 'ombrix-run --help' for more information.\n", reason.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ombrix::RunOptions options;
  std::string error;
  if (!ombrix::ParseRunOptions(argc, argv, options, error)) return UsageError(error);
  if (options.help) {
    std::fputs(ombrix::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("ombrix-run %s\n", OMBRIX_VERSION);
    return 0;
  }

  const std::string& path = options.scriptArguments[0];
  std::string bytes = options.text;
  errno = 0;
  if (!options.hasText && !(path == "-" ? ReadStream(stdin, bytes) : ReadFile(path, bytes))) {
    std::fprintf(stderr, "ombrix-run: cannot read '%s': %s\n", path.c_str(),
                 errno ? std::strerror(errno) : "not a readable file");
    return 2;
  }

  ombrix::SetScriptArguments(options.scriptArguments);
  ombrix::ConsolePlatform::InstallInterruptHandler();
  std::string text = ombrix::ToRunText(options.hasText ? bytes : ombrix::ScriptTextFromBytes(bytes));
  std::string message;
  if (options.dumpTable) {
    std::string listing;
    ombrix::ListScript(text.data(), listing, &message);
    std::fputs(listing.c_str(), stdout);
    if (message.empty()) return 0;
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  ombrix::RunScript(text.data(), &message);
  if (message == "End") return 0;
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}
