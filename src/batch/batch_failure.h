// How a failed file of a batch is reported: one line, FILE: then what the run
// wrote on standard error (SCRIPT:LINE: MESSAGE and the reason after it).
#pragma once

#include <string>

namespace ombrix {

// `errorText` is the run's standard error; its lines become one, joined by
// ": ". `exitStatus` is the run's, or 128 + the signal that ended it, told
// when the run wrote nothing.
std::string BatchFailureLine(const std::string& input, const std::string& errorText, int exitStatus);

// The script line a failure line names (the number after SCRIPT:), 0 for none.
unsigned BatchFailureScriptLine(const std::string& errorText, const std::string& script);

}  // namespace ombrix
