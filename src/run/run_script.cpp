#include "run/run_script.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "compiler/blocks.h"
#include "compiler/line_messages.h"
#include "compiler/statements.h"
#include "engine/disassembler.h"
#include "engine/executor.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"
#include "engine/values.h"
#include "image/image_values.h"
#include "image/photo_metadata.h"
#include "platform/platform.h"
#include "runtime_ui/progress.h"

namespace ombrix {

namespace {

bool runActive = false;
unsigned runningLine = 0;

void ReleasePayload(NamedNode* node) {
  if (!node->ownsPayload) return;
  // Image results hold a reference of their own until the run ends.
  if (node->key == kDevcon || node->key == kNewImage) ReleaseImage(ImageOf(node));
  std::free(node->payload);
}

void ReleaseVariables() {
  while (VariableList) {
    ReleasePayload(VariableList);
    RemoveHead(VariableList);
  }
}

// A compile message starts with "[" and the line number or was reported with
// its line; a run-time one has the line of the instruction that reported it. The normal end and a stop
// request belong to no line.
unsigned LineOfMessage(const NamedNode* reported, const char* message) {
  if (std::strcmp(message, kEndMessage) == 0 || std::strcmp(message, kStoppedMessage) == 0) return 0;
  if (reported == ReportedMessage && ReportedPosition >= 0) return InstructionLines[ReportedPosition];
  if (const uint32_t line = LineOfReported(reported)) return line;
  if (!message[0] || !std::isdigit(static_cast<unsigned char>(message[1]))) return 0;
  return static_cast<unsigned>(std::strtoul(message + 1, nullptr, 10));
}

// The instruction that reported the message, or the one whose drain of events
// took a stop request: the last one counted before the executor stopped.
unsigned LineRunningAtTheEnd() {
  if (ErrorList && ErrorList == ReportedMessage && ReportedPosition >= 0) return InstructionLines[ReportedPosition];
  if (CurrentPosition > 0 && CurrentPosition <= CompilePosition) return InstructionLines[CurrentPosition - 1];
  return 0;
}

// Compiles `text`, then runs it or, given a `listing`, lists its table.
unsigned CompileAndRun(char* text, std::string* finalMessage, std::string* listing) {
  if (RunningFlag) {
    ReportError("%s", kStoppedMessage);
    return 0;
  }
  RunningFlag = true;
  runActive = true;
  runningLine = 0;
  ResetRunState();

  if (CompileScript(text)) {
    if (listing) {
      *listing = DisassembleTable();
    } else {
      ExecuteProgram();
      runningLine = LineRunningAtTheEnd();
    }
  }

  CloseProgress();
  Platform& platform = CurrentPlatform();
  // A listing ran nothing that left windows to paint; and a check before a
  // Run must not let in the events (another Run) of the window it serves.
  if (!listing) platform.DrainEvents();
  ReleaseVariables();
  ForgetLoadedPhotos();

  unsigned line = 0;
  if (ErrorList) {
    const char* message = ErrorList->name ? ErrorList->name : "";
    if (finalMessage) *finalMessage = message;
    if (std::strcmp(message, kEndMessage) != 0 && !finalMessage) platform.ShowMessage(message);
    line = LineOfMessage(ErrorList, message);
  }
  ClearList(ErrorList);
  ClearList(ForList);
  ClearBlockNotes();
  ClearList(CallList);
  ClearList(FunctionList);
  RunningFlag = false;
  runActive = false;
  if (ExitFlag) platform.RequestClose();
  return line;
}

}  // namespace

bool ScriptRunActive() { return runActive; }

unsigned RunScript(char* text, std::string* finalMessage) { return CompileAndRun(text, finalMessage, nullptr); }

unsigned LastRunningLine() { return runningLine; }

bool IsStopMessage(const std::string& message) {
  return message == kStoppedMessage || message == kDebugStoppedMessage || message == kClosedStoppedMessage;
}

unsigned ListScript(char* text, std::string& listing, std::string* finalMessage) {
  return CompileAndRun(text, finalMessage, &listing);
}

}  // namespace ombrix
