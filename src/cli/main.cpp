// ombrix-run: compiles and runs one script from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/script_file.h"
#include "platform/console/console_platform.h"
#include "run/run_script.h"

namespace {

constexpr const char* kVersion = "1.81";

const char* const kUsage =
    "usage: ombrix-run [--] SCRIPT [ARG ...]\n"
    "       ombrix-run --dump-table SCRIPT\n"
    "Compiles and runs an Ombrix script (.BAS or plain text).\n"
    "Scripts see SCRIPT and the ARGs as ClArg[0..] and their number as ClNum.\n"
    "\n"
    "Messages of the script go to standard output; the message that ends the run,\n"
    "unless it is \"End\", goes to standard error. Exit status: 0 after a normal end,\n"
    "1 after any other message, 2 for a usage error or an unreadable SCRIPT.\n"
    "\n"
    "  --dump-table  compile SCRIPT and list its instructions (index, line,\n"
    "                instruction, operand) instead of running it\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

// False with errno set when the file cannot be read to its end.
bool ReadFile(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t first = 0;
  bool dumpTable = false;
  if (!args.empty()) {
    if (args[0] == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args[0] == "--version") {
      std::printf("ombrix-run %s\n", kVersion);
      return 0;
    }
    if (args[0] == "--dump-table") dumpTable = true, first = 1;
    if (first < args.size() && args[first] == "--") ++first;
  }
  if (first >= args.size()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& path = args[first];
  std::string bytes;
  errno = 0;
  if (!ReadFile(path, bytes)) {
    std::fprintf(stderr, "ombrix-run: cannot read '%s': %s\n", path.c_str(),
                 errno ? std::strerror(errno) : "not a readable file");
    return 2;
  }

  ombrix::SetScriptArguments(std::vector<std::string>(args.begin() + first, args.end()));
  ombrix::ConsolePlatform::InstallInterruptHandler();
  std::string text = ombrix::ToRunText(ombrix::ScriptTextFromBytes(bytes));
  std::string message;
  if (dumpTable) {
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
