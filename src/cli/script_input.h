// Where ombrix-run gets its script: a file, standard input ("-") or the text
// of -e.
#pragma once

#include <string>

#include "cli/options.h"
#include "script/script_file.h"

namespace ombrix {

// The script the options name. False, with `error` saying why, when it cannot
// be read, or when it is plain text too large for any script.
bool ReadScriptInput(const RunOptions& options, ScriptFile& script, std::string& error);

// The same for one SCRIPT path ("-" for standard input).
bool ReadScriptPath(const std::string& path, ScriptFile& script, std::string& error);

}  // namespace ombrix
