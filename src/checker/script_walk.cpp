/*
 * Reads a script's lines in order and collects facts and warnings in one ScriptFacts. Statement
 * classifies a line's first word and passes the line to the handler for it; expressions go to
 * ReadExpression, which gets the Walker as its context to report to. Names are looked up among the
 * types declared so far, so a declaration counts from its own line on. The walk keeps the current
 * line and FUNCTION, whether lines are reached, and the open IFs and FORs. The line number must be
 * set before a statement is read, as recorded uses take it from there.
 */
#include "checker/script_walk.h"

#include <cctype>
#include <cstring>

#include "checker/expression_reader.h"
#include "compiler/declarations.h"
#include "compiler/functions.h"
#include "compiler/keywords.h"
#include "compiler/parameters.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

bool SameLetters(const std::string& text, size_t at, const char* word) {
  const size_t length = std::strlen(word);
  if (at + length > text.size()) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

// Where `text` continues with `word` (lower case, letters in any case).
size_t FindWord(const std::string& text, const char* word, size_t from = 0) {
  // Matches in the middle of a word too, so a caller that needs a whole word puts blanks into
  // `word`, as in " to ".
  for (size_t at = from; at < text.size(); ++at)
    if (SameLetters(text, at, word)) return at;
  return std::string::npos;
}

size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The words a line's first word may be run into: those compiled as statements.
bool CompiledAsStatement(int32_t code) {
  if (IsDeclaration(code)) return true;
  const Keyword& keyword = KeywordOfCode(code);
  if (keyword.kind == KeywordClass::kStatement) return true;
  return keyword.kind == KeywordClass::kStatementAndFunction && keyword.instruction != kNoOpcode;
}

// Whether lines are reached at the IF and at the end of its first branch, kept so that ENDIF can
// tell if the lines after it are reached.
struct OpenIf {
  bool aliveAtIf;
  bool inElse = false;
  bool thenAlive = false;
};

struct OpenFor {
  std::string variable;
  unsigned line, column;
};

class Walker : public ExpressionContext {
 public:
  ScriptFacts Walk(const std::vector<SourceLine>& lines) {
    // Declared before the first line and as given from outside, so they are not told as unassigned
    // or unread.
    for (const char* name : {"ClNum", "PI"}) Declare(name, kFloat, true);
    Declare("ClArg", kString, true);
    for (const SourceLine& line : lines) {
      line_ = line.number;
      Statement(line.code);
    }
    // Loops still open after the last line met no NEXT, and are told at their FOR.
    for (const OpenFor& open : openFors_)
      facts_.warnings.push_back({open.line, open.column, WarningId::kForWithoutNext,
                                 WarningText(WarningId::kForWithoutNext, {open.variable, open.variable})});
    return std::move(facts_);
  }

  int32_t VariableType(const std::string& name) const override {
    const auto it = facts_.types.find(name);
    return it == facts_.types.end() ? 0 : it->second;
  }
  void Read(const std::string& name, unsigned column) override {
    facts_.reads.push_back({name, line_, column, function_});
  }
  void Called(const std::string& function, unsigned column, const std::vector<Length>& arguments) override {
    facts_.calls.push_back({{function, line_, column, function_}, arguments});
  }
  void Joined(unsigned column, const Length& length) override {
    facts_.joinedTexts.push_back({line_, column, length});
  }
  void Warn(unsigned column, WarningId id, std::vector<std::string> details) override {
    facts_.warnings.push_back({line_, column, id, WarningText(id, details)});
  }

 private:
  void Declare(const std::string& name, int32_t type, bool fromOutside) {
    facts_.types[name] = type;
    if (fromOutside) facts_.givenFromOutside.insert(name);
  }

  ExpressionValue Expression(const std::string& code, size_t at, size_t length = std::string::npos) {
    // Nothing after the word, as in a RETURN alone on its line, gives no values.
    if (at >= code.size()) return {};
    return ReadExpression(code.substr(at, length), static_cast<unsigned>(at + 1), *this);
  }

  void Assigned(const std::string& name, size_t at, const ExpressionValue& value) {
    facts_.assignments.push_back({name, line_, static_cast<unsigned>(at + 1), function_});
    // Several values, or none, give no single length, so the assignment is recorded without one.
    if (VariableType(name) == kString && value.values.size() == 1) facts_.lengths.AssignVariable(name, value.values[0]);
  }

  void Statement(const std::string& code) {
    std::string buffer = code;
    char* cursor = buffer.data();
    const int32_t keyword = ClassifyWord(cursor);
    const size_t word = SkipBlanks(code, 0);
    const size_t after = static_cast<size_t>(cursor - buffer.data());
    if (word >= code.size()) return;
    if (keyword != kAssignmentCode && keyword != kNoKeyword) CheckRunIn(code, word, keyword);

    // A stretch of unreached lines is told once, at its first line that runs code; deadReported_
    // holds the others back.
    if (RunsCode(keyword) && !alive_ && !deadReported_) {
      Warn(static_cast<unsigned>(word + 1), WarningId::kUnreachable, {deadBy_, std::to_string(deadLine_)});
      deadReported_ = true;
    }
    switch (keyword) {
      case kAssignmentCode: Assignment(code, after); return;
      case kWordIf:
        Expression(code, after);
        openIfs_.push_back({alive_});
        return;
      case kWordElse:
        if (!openIfs_.empty()) {
          openIfs_.back().thenAlive = alive_;
          openIfs_.back().inElse = true;
          Revive(openIfs_.back().aliveAtIf);
        }
        return;
      case kWordEndif:
        if (!openIfs_.empty()) {
          const OpenIf open = openIfs_.back();
          openIfs_.pop_back();
          // With an ELSE, one branch that reaches its end is enough: a RETURN in the first and a
          // plain assignment in the second give false || true. Without an ELSE the condition may
          // fail, so the state at the IF comes back.
          Revive(open.inElse ? open.thenAlive || alive_ : open.aliveAtIf);
        }
        return;
      case kWordFor: For(code, word, after); return;
      case kWordNext: Next(code, word, after); return;
      case kWordFunction: Function(code, after); return;
      case kWordReturn: {
        const ExpressionValue value = Expression(code, after);
        // A RETURN in the main part ends the way as well, but there is no FUNCTION to take its
        // length.
        if (function_ >= 0 && value.values.size() == 1)
          facts_.lengths.ReturnFromFunction(facts_.functions[function_].name, value.values[0]);
        EndWay("RETURN");
        return;
      }
      case kWordParam: {
        const std::string rest = Trimmed(code.substr(after));
        Declare(ParameterName(rest.c_str()), SameLetters(rest, 0, "string") ? kString : kFloat, true);
        return;
      }
      case kWordExit: case kWordDebug: return;
      default: break;
    }
    if (IsDeclaration(keyword)) {
      for (const std::string& name : DeclaredNames(code.c_str() + after)) Declare(name, keyword & 0xFF, false);
      return;
    }
    const Keyword& entry = KeywordOfCode(keyword);
    if (CompiledAsStatement(keyword) && entry.instruction != kNoOpcode) {
      Expression(code, after);
      if (keyword == kWordFail) EndWay("FAIL");
      return;
    }
    const size_t bracket = code.find('(', word);
    if (bracket == std::string::npos) return;
    // Starts at the bracket, so that the values inside it come back as the call's arguments.
    const ExpressionValue value = Expression(code, bracket);
    Called(CallName(code.c_str() + word), static_cast<unsigned>(word + 1), value.arguments);
  }

  // Tells which lines can be told as unreached. ELSE, ENDIF and FUNCTION are left out because the
  // lines after them may be reached again; declarations and PARAM because their names are declared
  // wherever they stand.
  static bool RunsCode(int32_t keyword) {
    return !IsDeclaration(keyword) && keyword != kWordParam && keyword != kWordElse && keyword != kWordEndif &&
           keyword != kWordFunction;
  }

  void EndWay(const char* by) {
    // The first cause stands: a second RETURN in an unreached stretch changes neither the word nor
    // the line told.
    if (!alive_) return;
    alive_ = false;
    deadBy_ = by;
    deadLine_ = line_;
    deadReported_ = false;
  }

  void Revive(bool alive) {
    if (alive && !alive_) deadReported_ = false;
    alive_ = alive;
  }

  // Warns when a keyword matched as a prefix ends before its run of characters does: four letters
  // at the start of a run of six give the last two as the text run in.
  void CheckRunIn(const std::string& code, size_t word, int32_t keyword) {
    const Keyword& entry = KeywordOfCode(keyword);
    const size_t run = WordLength(code, word, true);
    const size_t length = std::strlen(entry.name);
    if (!CompiledAsStatement(keyword) || entry.match != Match::kPrefix || run <= length) return;
    Warn(static_cast<unsigned>(word + 1), WarningId::kKeywordRunIn,
         {entry.name, code.substr(word + length, run - length), std::string("the line is read as ") + entry.name});
  }

  // TO (or STEP) written against the word before or after it, from `from` on;
  // with `numbersOnly`, against a number only (a limit may be named "steps").
  bool CheckRunInWord(const std::string& code, size_t from, const char* word, const char* upper, const char* effect,
                      bool numbersOnly) {
    const size_t length = std::strlen(word);
    for (size_t at = FindWord(code, word, from); at != std::string::npos; at = FindWord(code, word, at + 1)) {
      const bool blankBefore = at == 0 || code[at - 1] == ' ';
      const char next = at + length < code.size() ? code[at + length] : ' ';
      std::string into;
      if (blankBefore && next != ' ') {
        // At least one character is taken, so that into[0] exists below and a sign without a word
        // is shown: "TO10" gives "10", "TO(5" gives "(".
        into = code.substr(at + length, std::max<size_t>(WordLength(code, at + length, true), 1));
      } else if (!blankBefore && next == ' ' && IsAlnum(code[at - 1])) {
        // Steps back over the run before the word: "10to 20" gives "10", while a run that starts
        // with a letter is a name and is passed over.
        size_t start = at;
        while (start > 0 && IsAlnum(code[start - 1])) --start;
        if (start < at && std::isalpha(static_cast<unsigned char>(code[start])) && WordLength(code, start, true) > at - start)
          continue;  // the end of a longer word: "Photo 5"
        into = code.substr(start, at - start);
      } else {
        continue;
      }
      if (numbersOnly && !std::isdigit(static_cast<unsigned char>(into[0])) && into[0] != '-' && into[0] != '.') continue;
      Warn(static_cast<unsigned>(at + 1), WarningId::kKeywordRunIn, {upper, into, effect});
      return true;
    }
    return false;
  }

  void Assignment(const std::string& code, size_t equals) {
    // The right side is read first and whatever the target is, so its reads and calls count even
    // when the name is no declared variable and nothing is assigned.
    const ExpressionValue value = Expression(code, equals + 1);
    const size_t target = SkipBlanks(code, 0);
    const size_t length = WordLength(code, target, false);
    const std::string name = code.substr(target, length);
    if (!VariableType(name)) return;
    if (target + length < code.size() && code[target + length] == '[') {
      // In "a[i]" the closing bracket is at 3, so the index is 3 - 0 - 1 - 1 = 1 character long;
      // without a closing bracket the rest of the line is read.
      const size_t close = code.find(']', target + length);
      Expression(code, target + length + 1, close == std::string::npos ? std::string::npos : close - target - length - 1);
    }
    Assigned(name, target, value);
  }

  void For(const std::string& code, size_t word, size_t after) {
    const size_t to = FindWord(code, " to ", after);
    if (to == std::string::npos) {
      const size_t equals = code.find('=', after);
      if (equals != std::string::npos)
        CheckRunInWord(code, equals + 1, "to", "TO", "FOR finds no TO, so the line is no loop", false);
      // Remembered so that the NEXT of this line is not told as one without a FOR.
      deadFors_.insert(Trimmed(code.substr(after, equals == std::string::npos ? std::string::npos : equals - after)));
      return;
    }
    // Cut before TO, so that the expression of the first value ends there; offsets into it are
    // still those of the line.
    const std::string start = code.substr(0, to);
    std::string buffer = start.substr(after);
    char* stop = buffer.data();
    ClassifyWord(stop);
    if (*stop != '=') return;
    const size_t equals = after + static_cast<size_t>(stop - buffer.data());
    const size_t variableAt = SkipBlanks(code, after);
    const std::string variable = Trimmed(code.substr(after, equals - after));
    const ExpressionValue first = Expression(start, equals + 1);
    if (VariableType(variable)) Assigned(variable, variableAt, first);
    // Steps over the four characters of " to ": in "FOR i = 1 TO 10" they start at 9 and the limit
    // at 13. The six of " step " are stepped over in the same way.
    const size_t rest = to + 4;
    const size_t step = FindWord(code, " step ", rest);
    if (step == std::string::npos) CheckRunInWord(code, rest, "step", "STEP", "FOR finds no STEP in the limit", true);
    Expression(code, rest, step == std::string::npos ? std::string::npos : step - rest);
    if (step != std::string::npos) Expression(code, step + 6);
    // A FOR of no variable is a compile message of its own; its NEXT pairs.
    if (VariableType(variable)) openFors_.push_back({variable, line_, static_cast<unsigned>(word + 1)});
    else deadFors_.insert(variable);
  }

  void Next(const std::string& code, size_t word, size_t after) {
    const std::string variable = Trimmed(code.substr(after));
    // Searches from the innermost loop outwards. A match further out is removed alone, and the
    // loops inside it stay open.
    for (auto open = openFors_.rbegin(); open != openFors_.rend(); ++open) {
      if (open->variable != variable) continue;
      openFors_.erase(std::next(open).base());
      // NEXT counts as a read, so a loop variable used nowhere else is not told as never read.
      if (VariableType(variable)) Read(variable, static_cast<unsigned>(SkipBlanks(code, after) + 1));
      return;
    }
    if (deadFors_.erase(variable)) return;
    const std::string named = variable.empty() ? "" : " " + variable;
    const std::string open = openFors_.empty() ? ""
                             : "; the open loop is FOR " + openFors_.back().variable + " (line " +
                                   std::to_string(openFors_.back().line) + ")";
    Warn(static_cast<unsigned>(word + 1), WarningId::kNextWithoutFor, {named, open});
  }

  void Function(const std::string& code, size_t after) {
    // A body is reached by its call, whatever ended the way above it.
    Revive(true);
    FunctionDefinition definition;
    const size_t nameAt = SkipBlanks(code, after);
    definition.name = CallName(code.c_str() + nameAt);
    definition.line = line_;
    definition.column = static_cast<unsigned>(nameAt + 1);
    for (size_t at = code.find('(', after); at != std::string::npos && at < code.size(); at = code.find(',', at + 1)) {
      const size_t parameter = SkipBlanks(code, at + 1);
      const std::string name = code.substr(parameter, WordLength(code, parameter, false));
      // A name that is no declared variable by this line is left out of the parameters.
      if (VariableType(name)) definition.parameters.push_back(name);
    }
    // The index that the push_back below gives the definition. The parameters' assignments carry
    // it too, which places them at the first call and ahead of the body's lines.
    function_ = static_cast<int>(facts_.functions.size());
    for (const std::string& parameter : definition.parameters)
      facts_.parameterAssignments.push_back({parameter, line_, definition.column, function_});
    facts_.functions.push_back(std::move(definition));
  }

  ScriptFacts facts_;
  unsigned line_ = 0;
  // Not set back to -1 during a walk: the lines after a FUNCTION line belong to it until the next
  // one.
  int function_ = -1;
  bool alive_ = true, deadReported_ = false;
  std::string deadBy_;
  unsigned deadLine_ = 0;
  std::vector<OpenIf> openIfs_;
  std::vector<OpenFor> openFors_;
  std::set<std::string> deadFors_;
};

}  // namespace

ScriptFacts WalkScript(const std::vector<SourceLine>& lines) { return Walker().Walk(lines); }

}  // namespace ombrix
