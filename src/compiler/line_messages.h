// Compile messages whose text carries no "[nnnn]": the line they belong to is
// kept beside them, for the SCRIPT:LINE: prefix and the editor's selection.
#pragma once

#include <cstdint>

#include "engine/named_list.h"

namespace ombrix {

// Reports the message (printf-style) as belonging to `line`.
void ReportAtLine(uint32_t line, const char* pattern, ...) __attribute__((format(printf, 2, 3)));

// The line ReportAtLine gave `message`, or 0 when it gave none.
uint32_t LineOfReported(const NamedNode* message);

// Forgets the line kept, at the start of a compilation.
void ForgetReportedLine();

}  // namespace ombrix
