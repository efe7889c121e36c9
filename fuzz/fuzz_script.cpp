// Any bytes as a script: compiled and run with a bounded number of drains.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/run_state.h"
#include "script/run_text.h"
#include "fuzz_platform.h"
#include "run/run_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrix::fuzz::FuzzPlatform platform(/*drainBudget=*/20);
  ombrix::SetPlatform(&platform);
  ombrix::SetScriptArguments({"fuzz.bas", "in.bmp", "out.bmp"});
  std::string text = ombrix::ToRunText(std::string(reinterpret_cast<const char*>(data), size));
  ombrix::RunScript(text.data(), nullptr);
  ombrix::SetPlatform(nullptr);
  return 0;
}
