// The one entry through which a script is compiled and executed.
#pragma once

#include <string>

namespace ombrix {

// Compiles and runs the zero-terminated, writable `text`, releases everything
// the script made and returns the script line of the message that ended the
// run, the one to select (0 for none): the line of a compile message, or of
// the instruction that reported a run-time one; "End" and "Warning: Program
// stopped" have none. The message is shown, unless it is "End"; when
// `finalMessage` is given it receives that message instead ("End" included)
// and nothing is shown.
unsigned RunScript(char* text, std::string* finalMessage = nullptr);

// The script line that was running when the last run ended, also for a stop
// (0 when no instruction ran): where the script was when the user stopped it.
unsigned LastRunningLine();

// The message of a stop the user asked for: Esc, Stop!, a second Run, the
// debugger's Stop, the main window closing.
bool IsStopMessage(const std::string& message);

// True from the start of RunScript (or ListScript) until it returns.
// RunningFlag goes down before that, when the executor stops and the run
// drains the message queue a last time; a run must not begin in that drain.
bool ScriptRunActive();

// Compiles `text` as RunScript does but lists the compiled table
// (DisassembleTable) in `listing` instead of running it; a compile message is
// shown or handed back as by RunScript (nothing when the compile succeeds).
unsigned ListScript(char* text, std::string& listing, std::string* finalMessage = nullptr);

}  // namespace ombrix
