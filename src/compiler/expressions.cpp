// The expression compiler: one left-to-right pass, one pending operator at a
// time, no precedence. Every constant, temporary and alias is made here.
#include "compiler/expressions.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/functions.h"
#include "compiler/keywords.h"
#include "compiler/signature.h"
#include "compiler/variable_index.h"
#include "engine/handlers.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"

namespace ombrix {

// Running count behind the argument checks. An operand adds one and a binary operator takes one
// off, since it turns two values into one. In f(a+1,b) the count goes 1, 0, 1, 2, so the call sees
// two arguments.
int32_t ValueCount = 0;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

NamedNode* AddNumber(float value) {
  // The value lives in the payload. The name shows six decimals only, so different small numbers
  // can carry the same name.
  return AddNode(VariableList, kFloat, &value, sizeof value, "Const %f", static_cast<double>(value));
}

void PushConstant(NamedNode* node) { EmitInstruction(OpPushOperand, node); }

Handler OperatorHandler(char c) {
  switch (c) {
    case '+': return OpAdd;
    case '-': return OpSub;
    case '*': return OpMul;
    case '/': return OpDiv;
    case '%': return OpMod;
    case '&': return OpAnd;
    case '|': return OpOr;
    case '^': return OpXor;
    // CompileFormula passes in nothing else but "=", so the default is the equality test.
    default: return OpEqual;
  }
}

// "<" and ">" with the character after them: <=, <>, >=, and >> read as >.
Handler ComparisonHandler(char*& cursor) {
  const char first = cursor[0], second = cursor[1];
  if (first == '<') {
    // The cursor moves onto the second character, because CompileFormula steps over one more after
    // each token.
    if (second == '=') return ++cursor, OpLessEqual;
    if (second == '>') return ++cursor, OpNotEqual;
    return OpLess;
  }
  if (second == '=') return ++cursor, OpGreaterEqual;
  if (second == '>') ++cursor;
  return OpGreater;
}

// A string constant from the quote at `cursor`; the cursor ends on its closing
// quote, or stays on the opening one when there is none.
void CompileString(char*& cursor) {
  // Counted before the search for the closing quote, so an unclosed string still counts as one
  // value.
  ++ValueCount;
  char* close = std::strchr(cursor + 1, '"');
  if (!close) {
    ReportError("[%.4u] Error: String end not found '%s'", LineNumber, cursor);
    return;
  }
  NamedNode* constant = AddNode(VariableList, kString, nullptr, kStringSize, "Const ");
  if (constant) {
    // The length leaves out both quotes, so "abc" gives 3, and a longer text is cut to
    // kMaxStringLength.
    const size_t length = std::min<size_t>(close - cursor - 1, kMaxStringLength);
    std::memcpy(constant->payload, cursor + 1, length);
  }
  PushConstant(constant);
  cursor = close;
}

size_t IdentifierLength(const char* text) {
  size_t length = 0;
  while (IsIdentifierChar(text[length])) ++length;
  return length;
}

// A built-in named in an expression, `stop` where ClassifyWord left off.
void CompileBuiltinCall(char*& cursor, char* stop, int32_t code) {
  const Keyword& keyword = KeywordOfCode(code);
  const bool callable =
      keyword.kind == KeywordClass::kFunction || keyword.kind == KeywordClass::kStatementAndFunction;
  const int32_t valuesBefore = ValueCount;
  const char* start = cursor;
  if (*stop == '(') {
    cursor = stop + 1;
    // The arguments are compiled even when the word is not callable, which moves the cursor past
    // them before the error below is reported.
    CompileFormula(cursor);
    if (callable) {
      const Signature& signature = SignatureOf(keyword);
      // The values the brackets added, which is the number of arguments: (2,-1) gives 2.
      const int32_t given = ValueCount - valuesBefore;
      if (keyword.counted == Counted::kAlways && !(given >= 0 && signature.Accepts(given))) {
        const std::string arguments(stop, *cursor ? cursor + 1 : cursor);
        ReportError("[%.4u] Error: Parameter number error '%s'", LineNumber, arguments.c_str());
      }
      // The count goes in after the arguments and before the instruction, so it is pushed last.
      if (signature.variadic) PushValueCount(given);
      EmitInstruction(keyword.instruction, AddTemporary());
    }
  } else {
    // Without a bracket the cursor goes to the word's last character. If ClassifyWord did not
    // advance, it stays put.
    cursor = stop > cursor ? stop - 1 : cursor;
  }
  if (!callable || *stop != '(')
    ReportError("[%.4u] Error: Function not callable in expression '%s'", LineNumber, start);
  // However many arguments went in, the call stands for one value in the expression around it.
  ValueCount = valuesBefore + 1;
}

// A name: a variable, a built-in function or the call of a user FUNCTION. The
// cursor is left on the name's last character.
void CompileName(char*& cursor) {
  // Variables are tried first, so a declared name wins over a built-in or a FUNCTION of the same
  // name.
  if (NamedNode* node = ResolveVariable(cursor)) {
    ++ValueCount;
    EmitInstruction(OpPushOperand, node);
    const size_t length = node->name ? std::strlen(node->name) : 0;
    if (cursor[IdentifierLength(cursor)] == '[') {
      if (char* close = std::strchr(cursor, ']')) cursor = close;
    } else if (length > 0) {
      cursor += length - 1;
    }
    return;
  }
  char* stop = cursor;
  const int32_t code = ClassifyWord(stop);
  if (code != 0) {
    CompileBuiltinCall(cursor, stop, code);
    return;
  }
  const int32_t valuesBefore = ValueCount;
  CompileCall(cursor, stop, cursor, *stop == '(');
  // The arguments have raised the count too. It is set back so that the whole call counts as one
  // value.
  ValueCount = valuesBefore + 1;
}

}  // namespace

void PushValueCount(int32_t count) {
  // ValueCount is left alone here, as this extra push is not one of the script's arguments.
  const float value = static_cast<float>(count);
  PushConstant(AddNode(VariableList, kFloat, &value, sizeof value, "Num param"));
}

NamedNode* AddTemporary() { return AddNode(VariableList, kFloat, nullptr, GetDefVarSize(0), "Temp Var"); }

void CompileExpression(char* text) {
  // Blanks are squeezed out in the same buffer. `out` never gets ahead of `in`, so no unread
  // character is overwritten.
  char* out = text;
  bool inString = false;
  for (const char* in = text; *in; ++in) {
    if (*in == '"') inString = !inString;
    if (*in != ' ' || inString) *out++ = *in;
  }
  *out = '\0';
  char* cursor = text;
  CompileFormula(cursor);
}

namespace {

// Where the level starting at `text` ends: the first ")" or "]" outside nested
// brackets, or the end of the text.
const char* FindFormulaEnd(const char* text, bool& balanced) {
  int depth = 0;
  for (const char* c = text;; ++c) {
    switch (*c) {
      case '\0': balanced = depth == 0; return c;
      case '(': case '[': ++depth; break;
      case ')': case ']':
        // A closing bracket at depth 0 belongs to the caller's level: in "a[1]+2)" the level ends
        // on the last character.
        if (depth == 0) {
          balanced = true;
          return c;
        }
        --depth;
        break;
      default: break;
    }
  }
}

// The number at `cursor` (as atof reads it, rounded to single precision); the
// cursor is left on the last digit or full stop.
float ParseNumber(char*& cursor) {
  const char* end = cursor + std::strlen(cursor);
  double value = 0;
  const auto result = std::from_chars(cursor, end, value);
  // from_chars leaves `value` unchanged when the number is out of range, so strtod supplies the
  // overflow or underflow result.
  if (result.ec == std::errc::result_out_of_range) value = std::strtod(cursor, nullptr);
  while (IsDigit(cursor[1]) || cursor[1] == '.') ++cursor;
  return static_cast<float>(value);
}

}  // namespace

// An operator is held until its right operand is compiled, then emitted at once. So 2+3*4 pushes 2
// and 3, adds, pushes 4 and multiplies, giving 20. Brackets recurse and act as one operand.
bool CompileFormula(char*& cursor) {
  bool balanced;
  const char* end = FindFormulaEnd(cursor, balanced);
  // Nothing is compiled for this level and the cursor stays where it was.
  if (!balanced) {
    ReportError("[%.4u] Error: In formula '%s'", LineNumber, cursor);
    return false;
  }
  Handler pendingOperator = nullptr;
  bool pendingNot = false, afterOperand = false;
  while (cursor < end) {
    bool completed = false;
    const char c = *cursor;
    switch (c) {
      case ' ': break;
      case '!': pendingNot = true; afterOperand = false; break;
      case '"': CompileString(cursor); break;
      case '-':
        // A minus with no operand before it becomes a subtraction from zero: -5 pushes 0 and 5,
        // then subtracts. The added count offsets the one the operator takes off below.
        if (!afterOperand) {
          ++ValueCount;
          PushConstant(AddNumber(0));
        }
        [[fallthrough]];
      case '+': case '*': case '/': case '%': case '&': case '|': case '^': case '=':
        --ValueCount;
        pendingOperator = OperatorHandler(c);
        afterOperand = false;
        break;
      case '<': case '>':
        --ValueCount;
        pendingOperator = ComparisonHandler(cursor);
        afterOperand = false;
        break;
      case '(':
        ++cursor;
        // The inner level leaves the cursor on its closing bracket, and the step at the end of the
        // loop passes it.
        CompileFormula(cursor);
        completed = afterOperand = true;
        break;
      // After a comma a new argument starts, so a minus there is a sign and not a subtraction.
      case ',': afterOperand = false; break;
      default:
        completed = afterOperand = true;
        if (IsDigit(c) || c == '.') {
          ++ValueCount;
          PushConstant(AddNumber(ParseNumber(cursor)));
        } else {
          CompileName(cursor);
        }
    }
    if (completed) {
      // The negation comes before the waiting operator, so in a+!b it applies to b alone and not
      // to the sum.
      if (pendingNot) EmitInstruction(OpNot, AddTemporary());
      if (pendingOperator) EmitInstruction(pendingOperator, AddTemporary());
      pendingNot = false;
      pendingOperator = nullptr;
    }
    // Keeps the cursor from stepping past the terminator when an operand ended on it.
    if (!*cursor) break;
    ++cursor;
  }
  return true;
}

NamedNode* ResolveVariable(const char* text) {
  while (*text == ' ') ++text;
  const size_t length = IdentifierLength(text);
  const std::string name(text, length);
  const char* after = text + length;

  if (*after == '[') {
    // The index is part of naming the element and no value of its own, so f(a[i]) still counts one
    // argument.
    const int32_t savedCount = ValueCount;
    char* index = const_cast<char*>(after + 1);
    CompileFormula(index);
    ValueCount = savedCount;
    NamedNode* element0 = FindVariable(name);
    if (!element0) ReportError("[%.4u] Error: Var not found '%s'", LineNumber, name.c_str());
    else IndexElements(element0);
    EmitInstruction(OpSelectElement, element0);
    return element0;
  }

  if (*after == '.') {
    const std::string member(after + 1, IdentifierLength(after + 1));
    const int32_t code = FindKeyword(member.c_str());
    // Added words are no members: x.Str means what it meant before them.
    if (!code || KeywordOfCode(code).match == Match::kWholeWord) return nullptr;
    // Built from the keyword's own name, not the script's spelling, so later uses find the same
    // alias node.
    const std::string aliasName = name + "." + KeywordOfCode(code).name;
    if (NamedNode* alias = FindVariable(aliasName)) return alias;
    NamedNode* variable = FindVariable(name);
    // Null lets CompileName go on to try the name as a built-in or a FUNCTION.
    if (!variable) return nullptr;
    NamedNode* alias = AddNode(VariableList, code, nullptr, 0, "%s", aliasName.c_str());
    IndexVariable(alias);
    if (alias) {
      // The alias shares the variable's payload and has no storage of its own. Only its type code
      // differs, and `aux` leads back to the variable.
      alias->payload = variable->payload;
      alias->size = variable->size;
      alias->aux = variable;
    }
    return alias;
  }

  return FindVariable(name);
}

}  // namespace ombrix
