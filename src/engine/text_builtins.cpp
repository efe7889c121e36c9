// STR, VAL, LEN, MID, FIND and FAIL.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "engine/arguments.h"
#include "engine/handlers.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitsAt(const std::string& text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// The number the text begins with: blanks, a sign, digits with a decimal
// point, an exponent; nothing else (no hexadecimal, no "inf").
std::string NumberPrefix(const std::string& text) {
  size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return {};
  const size_t start = at;
  if (text[at] == '+' || text[at] == '-') ++at;
  const size_t whole = DigitsAt(text, at);
  at += whole;
  size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = DigitsAt(text, at + 1);
    if (whole || fraction) at += 1 + fraction;
  }
  if (!whole && !fraction) return {};
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (const size_t digits = DigitsAt(text, exponent)) at = exponent + digits;
  }
  return text.substr(start, at - start);
}

// Whatever locale the program runs in, a script's numbers use a full stop.
double ReadInCLocale(const std::string& number) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(number.c_str(), nullptr, c);
}

}  // namespace

void OpStr() { PushText(PopJoinedValues(kMaxStringLength)); }

void OpVal() {
  std::string text;
  const std::string number = PopText(text) ? NumberPrefix(text) : std::string();
  PushNumber(number.empty() ? 0 : ReadInCLocale(number));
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
