/*
 * Walks an expression once from left to right, reports doubtful spots and variable reads to an
 * ExpressionContext, and works out how long each value is as text. Level collects the operands and
 * operators between commas and calls itself for brackets; Name handles words and calls Level again
 * for indexes and arguments. They hand one position along, each leaving it on the last character
 * it used or on the end of its level. Positions count in the compacted text, and Column turns them
 * back into columns for the warnings.
 */
#include "checker/expression_reader.h"

#include <cstring>

#include "checker/source_lines.h"
#include "compiler/functions.h"
#include "compiler/keywords.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

// The longest text a number shows as ("-1.23457e+08").
constexpr int kNumberTextLength = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The grouping most languages give the operators: a higher rank binds first.
int Rank(const std::string& op) {
  // The first character is enough, since <=, >= and <> rank with < and >.
  switch (op[0]) {
    case '*': case '/': case '%': return 6;
    case '+': case '-': return 5;
    case '<': case '>': case '=': return 4;
    case '&': return 3;
    case '^': return 2;
    default: return 1;  // |
  }
}

// A string's length is kept under the variable's name instead of as a number; kDevcon adds no
// text, and other types count as the longest number.
Length LengthOfType(int32_t type, const std::string& name) {
  switch (type) {
    case kString: return Length::Variable(name);
    case kDevcon: return Length::Constant(0);
    default: return Length::Constant(kNumberTextLength);
  }
}

class Reader {
 public:
  Reader(const CompactText& compact, ExpressionContext& context)
      : s_(compact.text), columns_(compact.columns), context_(context) {}

  ExpressionValue ReadAll() {
    size_t pos = 0;
    ExpressionValue value;
    // Only a bracket at position 0 fills arguments. For (a,b) they receive two lengths, while
    // values gets a single one for the bracket as a whole.
    value.values = Level(pos, &value.arguments);
    return value;
  }

 private:
  struct Operand {
    size_t begin, end;  // the characters of s_, end included
    Length length;
  };
  struct Operator {
    std::string text;
    size_t at;
  };
  // The values between two commas of one level, with the operators applied.
  struct Sequence {
    std::vector<Operand> operands;
    std::vector<Operator> operators;  // operators[i] joins operands[i] and operands[i + 1]
    bool broken = false;              // an operator went missing: no grouping to tell
  };

  // A position behind the text gets the column after the last one, and an empty text gives 1.
  unsigned Column(size_t at) const { return at < columns_.size() ? columns_[at] : columns_.empty() ? 1 : columns_.back() + 1; }
  char At(size_t at) const { return at < s_.size() ? s_[at] : '\0'; }
  std::string Text(const Operand& operand) const { return s_.substr(operand.begin, operand.end - operand.begin + 1); }

  // Where the level at `pos` ends: the first ")" or "]" outside the brackets
  // it opens, or the end; npos when its brackets do not balance.
  size_t LevelEnd(size_t pos) const {
    // From the start of a+b)*c this returns 3. The text a+(b) runs out at depth 0 and gives its
    // size, while (a runs out at depth 1 and gives npos.
    int depth = 0;
    for (size_t at = pos; at < s_.size(); ++at) {
      const char c = s_[at];
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') {
        if (depth == 0) return at;
        --depth;
      }
    }
    return depth == 0 ? s_.size() : std::string::npos;
  }

  void Warn(size_t at, WarningId id, std::vector<std::string> details) {
    context_.Warn(Column(at), id, std::move(details));
  }

  // The count runs from the left and must be at least 1: 2 operands of a+b*c give "a + b".
  std::string Chain(const Sequence& sequence, size_t operands) const {
    std::string text = Text(sequence.operands[0]);
    for (size_t i = 1; i < operands; ++i)
      text += " " + sequence.operators[i - 1].text + " " + Text(sequence.operands[i]);
    return text;
  }

  // The first operator that usual precedence would apply before the one to
  // its left: the left-to-right reading groups it otherwise.
  void CheckGrouping(const Sequence& sequence) {
    // A broken sequence can hold fewer operators than its operands need, so the indexes below
    // would no longer match.
    if (sequence.broken) return;
    const auto& ops = sequence.operators;
    // In a+b*c the * (6) follows the + (5), so the details are "a + b", "*", "c" for the reading
    // made and "a +", "b", "*", "c" for the usual one. Equal ranks pass, as in a-b+c.
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
      if (Rank(ops[i + 1].text) <= Rank(ops[i].text)) continue;
      const std::string& op = ops[i + 1].text;
      const std::string right = Text(sequence.operands[i + 2]);
      Warn(ops[i + 1].at, WarningId::kPrecedence,
           {Chain(sequence, i + 2), op, right, Chain(sequence, i + 1) + " " + ops[i].text,
            Text(sequence.operands[i + 1]), op, right});
      return;
    }
  }

  Length LengthOf(const Sequence& sequence) const {
    // A lone operand keeps its own length. Joined operands count as a number, and an empty
    // sequence as 0.
    if (sequence.operands.size() == 1 && sequence.operators.empty()) return sequence.operands[0].length;
    return Length::Constant(sequence.operands.empty() ? 0 : kNumberTextLength);
  }

  // One level, from `pos` to its end, where `pos` is left. `firstGroup`, when
  // given, receives the values of a bracket that opens the level.
  std::vector<Length> Level(size_t& pos, std::vector<Length>* firstGroup = nullptr) {
    const size_t end = LevelEnd(pos);
    std::vector<Length> values;
    if (end == std::string::npos) {  // a compile error: nothing to tell
      pos = s_.size();
      return values;
    }
    Sequence sequence;
    Operator pending;
    // hasPending marks an operator still waiting for its right operand. afterOperand tells a minus
    // that subtracts from one that is a sign. operandStart keeps the place of a leading ! or sign,
    // so that the operand's text includes it.
    bool hasPending = false, afterOperand = false;
    size_t operandStart = std::string::npos;
    // A minus that replaced an operator, told once its operand is known.
    Operator replaced;
    size_t minusAt = std::string::npos;

    // Expects pos on the operand's last character, as the stored end is inclusive.
    auto complete = [&](size_t begin, Length length) {
      if (operandStart != std::string::npos) begin = operandStart;
      sequence.operands.push_back({begin, pos, std::move(length)});
      if (minusAt != std::string::npos) {
        const std::string before = sequence.operands.size() > 1 ? Text(sequence.operands[sequence.operands.size() - 2]) : "";
        const std::string operand = s_.substr(minusAt + 1, pos - minusAt);
        // For a*-b the details are "*" and "a * (-b)".
        Warn(minusAt, WarningId::kMinusAfterOperator,
             {replaced.text, before + " " + replaced.text + " (-" + operand + ")"});
        minusAt = std::string::npos;
      }
      // The operator is stored after its right operand, which keeps operators[i] between operands
      // i and i + 1. One with nothing on its left is dropped.
      if (hasPending && sequence.operands.size() > 1) sequence.operators.push_back(pending);
      hasPending = false;
      afterOperand = true;
      operandStart = std::string::npos;
    };
    auto finishSequence = [&] {
      if (hasPending) {
        Warn(pending.at, WarningId::kMissingOperand, {pending.text});
        sequence.broken = true;
      }
      CheckGrouping(sequence);
      // An empty sequence adds a value too: a,,b gives three values and () gives one.
      values.push_back(LengthOf(sequence));
      sequence = Sequence();
      hasPending = afterOperand = false;
      operandStart = std::string::npos;
    };

    while (pos < end) {
      const size_t start = pos;
      const char c = s_[pos];
      if (c == '!') {
        if (operandStart == std::string::npos) operandStart = pos;
        afterOperand = false;
      } else if (c == '"') {
        const size_t close = s_.find('"', pos + 1);
        if (close == std::string::npos) {
          pos = s_.size();
          break;
        }
        pos = close;
        // The quotes do not count: with "abc" at 0, close is 4 and the length 4 - 0 - 1 = 3.
        complete(start, Length::Constant(static_cast<int>(close - start - 1)));
      } else if (c == '-' && !afterOperand) {
        // In a*-b no operator gets stored between a and b, hence broken. The warning quotes b, so
        // it waits until complete has the operand.
        if (hasPending && !sequence.operands.empty()) {
          replaced = pending;
          minusAt = pos;
          hasPending = false;
          sequence.broken = true;
        } else if (hasPending) {
          hasPending = false;  // an operator with no operand before it: told as missing
        } else if (operandStart == std::string::npos) {
          operandStart = pos;  // a sign: -x is part of its operand
        }
      } else if (std::strchr("+-*/%&|^=<>", c)) {
        Operator op{std::string(1, c), pos};
        if ((c == '<' && (At(pos + 1) == '=' || At(pos + 1) == '>')) || (c == '>' && (At(pos + 1) == '=' || At(pos + 1) == '>')))
          op.text += s_[++pos];
        // Both characters are consumed, but ranks and warnings see a plain >.
        if (op.text == ">>") op.text = ">";
        // Of two operators in a row the earlier is reported: a+*b names the +, and the * then
        // joins a and b.
        if (hasPending || (!afterOperand && sequence.operands.empty())) {
          Warn(hasPending ? pending.at : op.at, WarningId::kMissingOperand, {hasPending ? pending.text : op.text});
          sequence.broken = true;
        }
        pending = op;
        hasPending = true;
        afterOperand = false;
        operandStart = std::string::npos;
      } else if (c == '(') {
        ++pos;
        // Level stops on the closing bracket, which complete takes as the operand's end.
        std::vector<Length> inner = Level(pos);
        if (firstGroup && start == 0) *firstGroup = inner;
        complete(start, inner.size() == 1 ? inner[0] : Length::Constant(0));
      } else if (c == ',') {
        finishSequence();
      } else if (IsDigit(c) || c == '.') {
        while (IsDigit(At(pos + 1)) || At(pos + 1) == '.') ++pos;
        complete(start, Length::Constant(kNumberTextLength));
      } else {
        // Name moves pos before complete runs, so complete sees the end of the name.
        complete(start, Name(pos));
      }
      // The branches leave pos on the last character they used, so one step reaches the next. A
      // name can leave it at the end of the text, hence the test.
      if (pos >= s_.size()) break;
      ++pos;
    }
    finishSequence();
    pos = std::min(end, s_.size());
    return values;
  }

  // The name at `pos`: a variable, a built-in or a FUNCTION called; `pos` is
  // left on its last character, as the compiler leaves its cursor.
  Length Name(size_t& pos) {
    const size_t start = pos;
    const size_t length = WordLength(s_, pos, false);
    const std::string name = s_.substr(pos, length);
    const char after = At(pos + length);
    // Variables come before built-ins. A name goes on to the keywords below when it is no
    // variable, or when a dot follows it without a fitting member.
    if (const int32_t type = length ? context_.VariableType(name) : 0) {
      if (after == '[') {
        size_t index = pos + length + 1;
        // The index is read for the warnings and variable reads inside it; its lengths are
        // dropped.
        Level(index);
        const size_t close = s_.find(']', pos);
        pos = close == std::string::npos ? s_.size() : close;
        context_.Read(name, Column(start));
        return LengthOfType(type, name);
      }
      if (after != '.') {
        pos += length - 1;
        context_.Read(name, Column(start));
        return LengthOfType(type, name);
      }
      const size_t memberLength = WordLength(s_, pos + length + 1, false);
      const int32_t code = FindKeyword(s_.substr(pos + length + 1, memberLength).c_str());
      if (code && KeywordOfCode(code).match != Match::kWholeWord) {
        // pos + length is the dot, so adding the keyword's length lands on the keyword's last
        // character.
        pos += length + std::strlen(KeywordOfCode(code).name);
        context_.Read(name, Column(start));
        return Length::Constant(kNumberTextLength);
      }
    }
    // ClassifyWord advances the pointer it gets, so it works on a copy of the text, and the
    // distance moved gives the stop in s_.
    std::string rest = s_.substr(pos);
    char* stop = rest.data();
    const int32_t code = ClassifyWord(stop);
    const size_t stopAt = pos + static_cast<size_t>(stop - rest.data());
    const bool bracket = At(stopAt) == '(';
    std::vector<Length> arguments;
    if (bracket) {
      size_t inner = stopAt + 1;
      arguments = Level(inner);
      pos = inner;
    } else {
      // If ClassifyWord did not move, pos stays on start, so that Level's own step still gets past
      // the character.
      pos = stopAt > start ? stopAt - 1 : start;
    }
    if (code == 0) {
      // No keyword fits, so the word counts as a FUNCTION called, with or without a bracket, and
      // its length is kept under that name.
      const std::string function = CallName(s_.substr(start, stopAt - start).c_str());
      context_.Called(function, Column(start), arguments);
      return Length::Call(function);
    }
    const Keyword& keyword = KeywordOfCode(code);
    if (keyword.kind != KeywordClass::kFunction && keyword.kind != KeywordClass::kStatementAndFunction) return Length::Constant(0);
    // A prefix keyword also matches the start of a longer word. If abc were one, abcdef(1) would
    // give run 6 and keywordLength 3, and the warning would name abc and def.
    const size_t run = WordLength(s_, start, true);
    const size_t keywordLength = std::strlen(keyword.name);
    if (bracket && keyword.match == Match::kPrefix && run > keywordLength)
      Warn(start, WarningId::kKeywordRunIn,
           {keyword.name, s_.substr(start + keywordLength, run - keywordLength),
            std::string("the call is the built-in ") + keyword.name + ", not a FUNCTION of the script"});
    switch (code) {
      case kWordStr: {
        const Length joined = Length::Sum(arguments);
        context_.Joined(Column(start), joined);
        return joined;
      }
      // The first argument's length is taken over, whatever the other arguments say.
      case kWordMid: return arguments.empty() ? Length::Constant(0) : arguments[0];
      default:
        return Length::Constant(keyword.result == ValueKind::kNumber || keyword.result == ValueKind::kColour
                                    ? kNumberTextLength
                                    : 0);
    }
  }

  const std::string& s_;
  const std::vector<unsigned>& columns_;
  ExpressionContext& context_;
};

}  // namespace

// An at behind the text gives 0, which Name relies on when a dot ends the expression.
size_t WordLength(const std::string& text, size_t at, bool withDigits) {
  size_t length = 0;
  while (at + length < text.size() &&
         (IsIdentifierChar(text[at + length]) || (withDigits && IsDigit(text[at + length]))))
    ++length;
  return length;
}

ExpressionValue ReadExpression(const std::string& code, unsigned column, ExpressionContext& context) {
  // Reader keeps references into the compacted text, so it needs this local to outlive it.
  const CompactText compact = Compact(code, column);
  return Reader(compact, context).ReadAll();
}

}  // namespace ombrix
