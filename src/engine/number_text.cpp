/*
 * Finds the extent of a number by its own scan, then converts just those characters in the C
 * locale. Scanning first keeps out forms that strtod_l itself would accept, such as "0x10", which
 * reads here as 0. LeadingNumber ignores what follows the number, while ReadWholeNumber permits
 * only blanks there.
 */
#include "engine/number_text.h"

#include <locale.h>

#include <cstdlib>

namespace ombrix {

namespace {

constexpr const char* kBlanks = " \t\n\v\f\r";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitsAt(const std::string& text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// Where the number that starts at `start` ends; `start` when there is none.
size_t NumberEnd(const std::string& text, size_t start) {
  size_t at = start;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const size_t whole = DigitsAt(text, at);
  at += whole;
  size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = DigitsAt(text, at + 1);
    // Digits on one side of the point are enough: "5." and ".5" are numbers, "." is not.
    if (whole || fraction) at += 1 + fraction;
  }
  if (!whole && !fraction) return start;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    // An exponent without digits is left out, so in "2e+" the number ends after the 2.
    if (const size_t digits = DigitsAt(text, exponent)) at = exponent + digits;
  }
  return at;
}

// Whatever locale the program runs in, a script's numbers use a full stop.
double ReadInCLocale(const std::string& number) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(number.c_str(), nullptr, c);
}

}  // namespace

double LeadingNumber(const std::string& text) {
  const size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string::npos) return 0;
  const size_t end = NumberEnd(text, start);
  return end == start ? 0 : ReadInCLocale(text.substr(start, end - start));
}

bool ReadWholeNumber(const std::string& text, double& value) {
  const size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string::npos) return false;
  const size_t end = NumberEnd(text, start);
  // Text such as "12 px" fails here, before value is written.
  if (end == start || text.find_first_not_of(kBlanks, end) != std::string::npos) return false;
  value = ReadInCLocale(text.substr(start, end - start));
  return true;
}

}  // namespace ombrix
