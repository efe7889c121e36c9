// Why a load or save failed, in the words of the library or the system, kept
// beside the run's error message: the runner prints it on the line after it.
#pragma once

#include <string>

namespace ombrix {

// Reports `message` as an error of the run and keeps `reason` with it.
void ReportErrorWithReason(const std::string& message, const std::string& reason);

// The reason kept for the message that ended the run (which may carry a
// "SCRIPT:LINE: " prefix), or empty.
std::string FailureReasonFor(const std::string& finalMessage);

}  // namespace ombrix
