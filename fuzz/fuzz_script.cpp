// Any bytes as a script: checked, then compiled and run with a bounded number
// of drains, once with fused steps and once by the handlers alone, each in a
// fresh scratch folder; the two runs must show the same messages and end alike.
// Scripts that draw random numbers or read the clock cannot be compared.
#include <strings.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "checker/script_checker.h"
#include "engine/run_state.h"
#include "script/run_text.h"
#include "fuzz_platform.h"
#include "run/libraries.h"
#include "run/run_script.h"

namespace {

class RecordingPlatform : public ombrix::fuzz::FuzzPlatform {
 public:
  RecordingPlatform() : FuzzPlatform(/*drainBudget=*/20) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

struct Outcome {
  std::vector<std::string> messages;
  std::string message;
  unsigned line;
  bool operator!=(const Outcome& other) const {
    return messages != other.messages || message != other.message || line != other.line;
  }
};

Outcome RunIn(const std::string& scratch, std::string text, bool fused) {
  if (fused) unsetenv("OMBRIX_NO_FUSION");
  else setenv("OMBRIX_NO_FUSION", "1", 1);
  std::filesystem::create_directory(scratch);
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  RecordingPlatform platform;
  ombrix::SetPlatform(&platform);
  ombrix::SetScriptArguments({"fuzz.bas", "in.bmp", "out.bmp"});
  Outcome outcome;
  outcome.line = ombrix::RunScript(text.data(), &outcome.message);
  outcome.messages = platform.messages;
  ombrix::SetPlatform(nullptr);
  std::filesystem::current_path(home);
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  unsetenv("OMBRIX_NO_FUSION");
  return outcome;
}

bool Mentions(const std::string& text, const char* word) {
  for (size_t i = 0; i + std::strlen(word) <= text.size(); ++i)
    if (strncasecmp(text.c_str() + i, word, std::strlen(word)) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (ombrix::RegisterLibraries(), true);
  (void)registered;
  static const std::string scratch =
      (std::filesystem::temp_directory_path() / ("ombrix-fuzz-" + std::to_string(getpid()))).string();
  const std::string text = ombrix::ToRunText(std::string(reinterpret_cast<const char*>(data), size));
  ombrix::CheckScript(text);  // the editor checks whatever is typed
  const Outcome fused = RunIn(scratch, text, true);
  const Outcome plain = RunIn(scratch, text, false);
  if (fused != plain && !Mentions(text, "rand") && !Mentions(text, "tick")) {
    std::fprintf(stderr, "fused and plain runs differ: \"%s\" (line %u) against \"%s\" (line %u)\n",
                 fused.message.c_str(), fused.line, plain.message.c_str(), plain.line);
    std::abort();
  }
  return 0;
}
