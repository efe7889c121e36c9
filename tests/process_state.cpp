#include "process_state.h"

#include <cstdlib>

#include "compiler/blocks.h"
#include "engine/executor.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "image/photo_metadata.h"
#include "platform/console/console_platform.h"
#include "run/libraries.h"
#include "runtime_ui/progress.h"

namespace ombrix::test {

namespace {

// Every test program starts as the programs do: the libraries registered and
// a platform installed, the console one, which tests replace for a while.
const bool started = [] {
  static ConsolePlatform console;
  SetPlatform(&console);
  RegisterLibraries();
  return true;
}();

}  // namespace

void ClearCompiled() {
  while (VariableList) {
    if (VariableList->ownsPayload) std::free(VariableList->payload);
    RemoveHead(VariableList);
  }
  ClearList(ErrorList);
  ClearList(ForList);
  ClearBlockNotes();
  ClearList(FunctionList);
  ClearList(CallList);
}

void ResetProcessState() {
  SetInstructionHook(nullptr);
  CloseProgress();
  // Only opening the dialog clears a "Stop!" pressed in an earlier run.
  UpdateProgress("reset", 0);
  UpdateProgress("", 0);
  ClearCompiled();
  ResetRunState();
  CurrentPhotoOptions() = {};
  ForgetLoadedPhotos();
  SetScriptArguments({});
  RunningFlag = false;
  ExitFlag = false;
}

}  // namespace ombrix::test
