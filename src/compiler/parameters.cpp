/*
 * Reads PARAM lines for two uses: ListParameters collects them from a whole script without
 * compiling it, and CompileParameter declares one as a global during compilation. Both go through
 * Read, which trims the text, has Parse fill a ScriptParameter, and rejects repeated names.
 * CompileParameter then prefers a value stored by SetParameterValues over the default, once
 * ParameterValueError accepts it. Stored values last across compilations, while the set of names
 * already declared has to be cleared with ResetParameters before a new one.
 */
#include "compiler/parameters.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "compiler/declarations.h"
#include "compiler/keywords.h"
#include "compiler/script_lines.h"
#include "compiler/statements.h"
#include "engine/named_list.h"
#include "engine/number_text.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

// Parse returns the first problem it meets. Each value other than kNone needs a row in kProblems,
// or its message would have no explanation.
enum class Problem { kNone, kType, kName, kDefault, kNumber, kText, kRange, kOrder, kLabel, kOutside, kTwice };

struct ProblemText {
  Problem problem;
  const char* text;  // the compile message, without "[line] Error: " and the quoted line
};

constexpr ProblemText kProblems[] = {
    {Problem::kType, "PARAM type must be float or string"},
    {Problem::kName, "PARAM name missing or not valid"},
    {Problem::kDefault, "PARAM default value missing"},
    {Problem::kNumber, "PARAM value not a number"},
    {Problem::kText, "PARAM default not a text in double quotes"},
    {Problem::kRange, "PARAM range needs MIN and MAX"},
    {Problem::kOrder, "PARAM range with MIN above MAX"},
    {Problem::kLabel, "PARAM label must be the last value, in double quotes"},
    {Problem::kOutside, "PARAM default outside its range"},
    {Problem::kTwice, "PARAM declared twice"},
};

const char* TextOf(Problem problem) {
  for (const ProblemText& p : kProblems)
    if (p.problem == problem) return p.text;
  return "";
}

// Replaced as a whole by SetParameterValues and left alone by ResetParameters, so the same values
// serve repeated compilations. Names are looked up exactly as written, capitals included.
std::map<std::string, std::string> givenValues;
// Belongs to the compiler's side only; ListParameters keeps its own set, so listing does not make
// a later compilation see duplicates.
std::set<std::string> declaredParameters;

// Strips spaces only, not tabs. A blank text returns early because substr would throw when given
// npos as its start.
std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// Moves `at` past the letters and underscores it takes. Digits stop it, so "level2 = 5" yields
// "level" and leaves "2", which Parse then reports as a bad name because it expects "=" there.
std::string Identifier(const std::string& text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsIdentifierChar(text[at])) ++at;
  return text.substr(start, at - start);
}

// Clearing bit 0x20 turns a small letter into its capital, so `name` must be given in capitals.
// This suits words from Identifier, which hold only letters and underscores.
bool SameWord(const std::string& word, const char* name) {
  if (word.size() != std::char_traits<char>::length(name)) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((word[i] & ~0x20) != name[i]) return false;
  return true;
}

// The values after "=", split at the commas outside double quotes.
std::vector<std::string> Values(const std::string& text) {
  // Starting with one value guarantees that values[0] exists even for an empty text, which Parse
  // relies on. Neighbouring commas give an empty value: "1,,3" becomes three values, the middle
  // one empty.
  std::vector<std::string> values(1);
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) values.emplace_back();
    else values.back() += c;
  }
  for (std::string& value : values) value = Trimmed(value);
  return values;
}

// The length test keeps a lone quote from serving as both the opening and the closing one. A quote
// inside fails too, so `"a" "b"` is not a text. `text` may have been overwritten even when the
// result is false.
bool Unquote(const std::string& value, std::string& text) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
  text = value.substr(1, value.size() - 2);
  return text.find('"') == std::string::npos;
}

// Reads the text after PARAM.
Problem Parse(const std::string& text, ScriptParameter& parameter) {
  // Fields are filled as they are read, so a name found before a later problem stays in
  // `parameter`; ParameterName depends on that.
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return Problem::kType;
  const std::string type = Identifier(text, at);
  if (SameWord(type, "STRING")) parameter.isText = true;
  else if (!SameWord(type, "FLOAT")) return Problem::kType;
  // A blank must follow the type, so "float=3" is reported as a bad type rather than a missing
  // name.
  if (at >= text.size() || text[at] != ' ') return Problem::kType;

  at = text.find_first_not_of(' ', at);
  parameter.name = at == std::string::npos ? std::string() : Identifier(text, at);
  if (parameter.name.empty()) return Problem::kName;
  at = text.find_first_not_of(' ', at);
  if (at == std::string::npos) return Problem::kDefault;
  if (text[at] != '=') return Problem::kName;

  std::vector<std::string> values = Values(text.substr(at + 1));
  if (values[0].empty()) return Problem::kDefault;
  std::string label;
  // The label is taken off first, so the checks below see only the default and the range: `10, 0,
  // 255, "Level"` leaves three numbers. The size test keeps the only value of a STRING from being
  // taken as its label.
  if (values.size() > 1 && Unquote(values.back(), label)) {
    parameter.label = label;
    values.pop_back();
  }
  if (parameter.isText) {
    if (!Unquote(values[0], parameter.defaultText)) return Problem::kText;
    // A default that is too long is cut without a message, whereas a given value of that length is
    // refused by ParameterValueError.
    if (parameter.defaultText.size() > kMaxStringLength) parameter.defaultText.resize(kMaxStringLength);
    // Anything still standing after the default is either a last value without proper quotes or an
    // extra value before the label.
    return values.size() == 1 ? Problem::kNone : Problem::kLabel;
  }
  std::vector<double> numbers(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    std::string ignored;
    // A quoted text found here stands before the last value, as in `1, "Level", 0, 5`, so the
    // label is blamed. In first place it is the default that is wrong, and the number is blamed
    // instead.
    if (!ReadWholeNumber(values[i], numbers[i]))
      return i > 0 && Unquote(values[i], ignored) ? Problem::kLabel : Problem::kNumber;
  }
  parameter.defaultNumber = numbers[0];
  if (numbers.size() == 1) return Problem::kNone;
  // The range comes as a pair or not at all: "5, 0" has two numbers and fails, and so does a list
  // of four.
  if (numbers.size() != 3) return Problem::kRange;
  parameter.hasRange = true;
  parameter.minimum = numbers[1];
  parameter.maximum = numbers[2];
  // Must come before the default's check, since no default lies inside a reversed range and the
  // message would then blame the default. Both bounds belong to the range, so "0, 0, 255" is
  // accepted.
  if (parameter.minimum > parameter.maximum) return Problem::kOrder;
  if (parameter.defaultNumber < parameter.minimum || parameter.defaultNumber > parameter.maximum)
    return Problem::kOutside;
  return Problem::kNone;
}

// %g keeps six significant digits: 255 stays "255", but 1234567 becomes "1.23457e+06". The text is
// therefore not always an exact copy of the number.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string CompileMessage(unsigned line, const std::string& what, const std::string& text) {
  char number[16];
  std::snprintf(number, sizeof number, "[%.4u]", line);
  return std::string(number) + " Error: " + what + " '" + text + "'";
}

// The problem of a PARAM line (the text after the keyword) as its compile
// message, or empty; `seen` holds the names declared by earlier PARAM lines.
std::string Read(const char* afterKeyword, unsigned line, std::set<std::string>& seen, ScriptParameter& parameter) {
  const std::string text = Trimmed(afterKeyword);
  parameter.line = line;
  Problem problem = Parse(text, parameter);
  // The name is recorded only when the line parsed, so a faulty line does not make a later correct
  // one a duplicate. Names differing only in capitals count as different here.
  if (problem == Problem::kNone && !seen.insert(parameter.name).second) problem = Problem::kTwice;
  return problem == Problem::kNone ? std::string() : CompileMessage(line, TextOf(problem), text);
}

}  // namespace

std::string ScriptParameter::DefaultValue() const { return isText ? defaultText : Number(defaultNumber); }

std::string RangeText(const ScriptParameter& parameter) {
  return parameter.hasRange ? Number(parameter.minimum) + " to " + Number(parameter.maximum) : std::string();
}

std::string ParameterValueError(const ScriptParameter& parameter, const std::string& value) {
  if (parameter.isText) {
    if (value.size() <= kMaxStringLength) return {};
    return parameter.name + " is longer than " + std::to_string(kMaxStringLength) + " characters";
  }
  double number;
  // `number` is set only when reading succeeds, so each use below is guarded by `read`.
  const bool read = ReadWholeNumber(value, number);
  // Tested after narrowing to float because the value is stored as one: 1e39 is finite as a double
  // but becomes infinity as a float. It comes before the range test so that a number too large
  // gets this message.
  if (read && std::isinf(static_cast<float>(number))) return parameter.name + " is beyond what a FLOAT holds";
  if (read && (!parameter.hasRange || (number >= parameter.minimum && number <= parameter.maximum))) return {};
  return parameter.name + " must be a number" + (parameter.hasRange ? " from " + RangeText(parameter) : "");
}

void SetParameterValues(std::map<std::string, std::string> values) { givenValues = std::move(values); }

std::vector<ScriptParameter> ListParameters(const std::string& text, std::string* error, unsigned* errorLine) {
  // The line reader and ClassifyWord need writable text, so they work on a copy, which must
  // outlive every pointer into it.
  std::string copy = text;
  ScriptLines lines(copy.data());
  // Without the script's names in effect, PARAM would be taken as the keyword even where the
  // script uses that word as its own name. The destructor empties the shared set, so this function
  // must not be called while another such object is in use.
  const ScriptNamesInEffect names(ScriptNamesOf(copy.data()));
  std::vector<ScriptParameter> parameters;
  std::set<std::string> seen;
  unsigned number = 0;
  bool tooLong;
  while (char* line = lines.Next(tooLong)) {
    // Counted before other lines are skipped, so the number is the line's place in the script,
    // starting at 1, and not its place among the PARAM lines.
    ++number;
    char* cursor = line;
    // On a PARAM line the cursor is now on the type word, which is where Read starts. A line such
    // as "param = 3" classifies as an assignment and is passed over.
    if (ClassifyWord(cursor) != kWordParam) continue;
    ScriptParameter parameter;
    const std::string message = Read(cursor, number, seen, parameter);
    if (!message.empty()) {
      if (error) *error = message;
      if (errorLine) *errorLine = number;
      // Parameters read before the faulty line are still returned, so a caller has to look at
      // `error` to tell a complete list from a partial one.
      break;
    }
    parameters.push_back(parameter);
  }
  return parameters;
}

// The problem is ignored on purpose of the result: `float level = abc` still gives "level", while
// a line with a bad type gives an empty name.
std::string ParameterName(const char* afterKeyword) {
  ScriptParameter parameter;
  Parse(Trimmed(afterKeyword), parameter);
  return parameter.name;
}

// Without this before a recompilation, each PARAM line would be reported as declared twice, as its
// name would remain from the previous run.
void ResetParameters() { declaredParameters.clear(); }

// Either declares exactly one global or reports one error and declares nothing.
void CompileParameter(char* afterKeyword) {
  ScriptParameter parameter;
  const std::string message = Read(afterKeyword, LineNumber, declaredParameters, parameter);
  if (!message.empty()) {
    // The message quotes script text, which may contain "%", so it is passed as an argument and
    // not as the pattern.
    ReportError("%s", message.c_str());
    return;
  }
  double number = parameter.defaultNumber;
  std::string text = parameter.defaultText;
  const auto given = givenValues.find(parameter.name);
  if (given != givenValues.end()) {
    // The given value is checked against this line's type and range, so "300" for a range of 0 to
    // 255 stops here and never falls back to the default.
    const std::string problem = ParameterValueError(parameter, given->second);
    if (!problem.empty()) {
      ReportError("[%.4u] Error: %s, not '%s'", LineNumber, problem.c_str(), given->second.c_str());
      return;
    }
    // The result of ReadWholeNumber can be ignored, since ParameterValueError has already read the
    // same text successfully.
    if (parameter.isText) text = given->second;
    else ReadWholeNumber(given->second, number);
  }
  if (parameter.isText) {
    // The block has the full size GetDefVarSize gives a STRING. std::string::copy adds no
    // terminator, so the zeros set here end the text.
    char block[kStringSize] = {};
    text.copy(block, kMaxStringLength);
    DeclareValue(parameter.name, kString, block);
  } else {
    // Narrowed only now: the range was checked on the double as typed, and the script's FLOAT
    // holds the nearest float.
    const float value = static_cast<float>(number);
    DeclareValue(parameter.name, kFloat, &value);
  }
}

}  // namespace ombrix
