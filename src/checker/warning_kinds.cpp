/*
 * Holds the table of warnings and turns an id with its details into the sentence a reader sees.
 * WarningText asks KindOf for the row and copies the row's text, putting one detail in place of
 * each "%s". Whoever raises a warning must therefore give the details in the order that row's text
 * uses them.
 */
#include "checker/warning_kinds.h"

namespace ombrix {

using W = WarningId;

// The number of "%s" in a text is the number of details to pass for it: seven for precedence, none
// for long-text. Adding or moving one here means changing the details too.
const std::vector<WarningKind> kWarningKinds = {
    {W::kPrecedence, "precedence", "read as (%s) %s %s; write %s (%s %s %s) if that is meant",
     "float f, s, d\nf = 1 - s * d", "float f, s, d\nf = 1 - (s * d)"},
    {W::kMissingOperand, "missing-operand", "operator %s without its operand: it is dropped", "x = 2 * * 3",
     "x = 2 * 3"},
    {W::kMinusAfterOperator, "minus-after-operator",
     "a minus right after %s replaces it and drops the value before; write %s if a sign is meant",
     "float a, b\nx = a*-b", "float a, b\nx = a*(-b)"},
    {W::kNextWithoutFor, "next-without-for", "NEXT%s matches no open FOR and does nothing%s",
     "float x, y\nFor y = 0 to 2\nNext x", "float x, y\nFor y = 0 to 2\nNext y"},
    {W::kForWithoutNext, "for-without-next", "FOR %s has no NEXT %s: its body runs once", "float i\nFor i = 0 to 9",
     "float i\nFor i = 0 to 9\nNext i"},
    {W::kKeywordRunIn, "keyword-run-in", "keyword %s run into '%s': %s", "float i\nFor i=0 to255\nNext i",
     "float i\nFor i=0 to 255\nNext i"},
    {W::kReadBeforeAssigned, "read-before-assigned", "%s is read before anything is assigned to it",
     "float n\nn = n + 1", "float n\nn = 0\nn = n + 1"},
    {W::kNeverRead, "never-read", "%s is assigned but never read", "float t\nt = GetTickCount()",
     "float t\nt = GetTickCount()\nDspMes(t)"},
    {W::kNeverCalled, "never-called", "FUNCTION %s is never called", "RETURN\nFUNCTION Init",
     "Init()\nRETURN\nFUNCTION Init"},
    {W::kUnreachable, "unreachable", "this line can never run: %s on line %s ends the way here",
     "RETURN\nDspMes(1)", "DspMes(1)\nRETURN"},
    {W::kLongText, "long-text", "the text can be longer than 254 characters and is cut where it is stored",
     "string s\nfloat i\nFor i = 1 to 300\ns = STR(s, \"x\")\nNext i", "string s\ns = STR(\"x\", \"y\")"},
};

const WarningKind& KindOf(WarningId id) {
  for (const WarningKind& kind : kWarningKinds)
    if (kind.id == id) return kind;
  // An id without a row gets the first one, precedence, so the table must not be empty.
  return kWarningKinds.front();
}

std::string WarningText(WarningId id, const std::vector<std::string>& details) {
  std::string text;
  size_t next = 0;
  for (const char* c = KindOf(id).text; *c; ++c) {
    if (c[0] == '%' && c[1] == 's') {
      // A missing detail leaves a gap and a surplus one is not used: "NEXT%s matches no open FOR
      // and does nothing%s" with the single detail " x" ends at "nothing".
      if (next < details.size()) text += details[next];
      ++next;
      ++c;
    } else {
      text += *c;
    }
  }
  return text;
}

}  // namespace ombrix
