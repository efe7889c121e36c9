// The one entry through which a script is compiled and executed.
#pragma once

#include <string>
#include <vector>

namespace ombrix {

// The command-line arguments scripts see as ClArg (first = element 0) and ClNum.
void SetScriptArguments(std::vector<std::string> arguments);
const std::vector<std::string>& ScriptArguments();

// Compiles and runs the zero-terminated, writable `text`, releases everything
// the script made and returns the script line to select (0 for none). The
// message that ended the run is shown, unless it is "End"; when
// `finalMessage` is given it receives that message instead ("End" included)
// and nothing is shown.
unsigned RunScript(char* text, std::string* finalMessage = nullptr);

// The executor loop over the compiled table, from index 0.
void ExecuteProgram();

}  // namespace ombrix
