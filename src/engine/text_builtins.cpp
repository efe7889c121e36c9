// STR, VAL, LEN, MID, FIND and FAIL.
#include <algorithm>
#include <string>

#include "engine/arguments.h"
#include "engine/handlers.h"
#include "engine/number_text.h"
#include "engine/type_codes.h"

namespace ombrix {

// One character more than a text holds: the cut is then known, and marked.
void OpStr() { PushText(PopJoinedValues(kMaxStringLength + 1)); }

void OpVal() {
  std::string text;
  PushNumber(PopText(text) ? LeadingNumber(text) : 0);
}

void OpLen() {
  std::string text;
  PopText(text);
  PushNumber(static_cast<double>(text.size()));
}

// Characters start .. start + count - 1, counted from 1; the part of that
// range outside the text gives nothing.
void OpMid() {
  const int64_t count = PopInteger();
  const int64_t start = PopInteger();
  std::string text;
  PopText(text);
  const int64_t first = std::max<int64_t>(start, 1);
  const int64_t last = std::min<int64_t>(start + count - 1, static_cast<int64_t>(text.size()));
  PushText(first <= last ? text.substr(first - 1, last - first + 1) : std::string());
}

void OpFind() {
  std::string part, text;
  const bool hasPart = PopText(part);
  const bool hasText = PopText(text);
  const size_t at = hasPart && hasText ? text.find(part) : std::string::npos;
  PushNumber(at == std::string::npos ? 0 : static_cast<double>(at + 1));
}

// The text of FAIL never reads as the normal end of a run.
void OpFail() {
  const std::string text = PopJoinedValues(kMaxStringLength);
  ReportError("%s", text == kEndMessage ? "Error: End" : text.c_str());
}

}  // namespace ombrix
