#include "compiler/line_messages.h"

#include <cstdarg>
#include <cstdio>

namespace ombrix {

namespace {

// Only the newest: a compilation stops at its first line with an error.
const NamedNode* reported = nullptr;
uint32_t reportedLine = 0;

}  // namespace

void ReportAtLine(uint32_t line, const char* pattern, ...) {
  char text[kMaxNameLength + 1];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  ReportError("%s", text);
  reported = ErrorList;
  reportedLine = line;
}

uint32_t LineOfReported(const NamedNode* message) {
  return message && message == reported ? reportedLine : 0;
}

void ForgetReportedLine() {
  reported = nullptr;
  reportedLine = 0;
}

}  // namespace ombrix
