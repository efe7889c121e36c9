/*
 * Checks how expression text becomes stack instructions and what those leave behind: evaluation
 * order, unary operators, strings, calls, array elements, argument counts and error texts. The
 * helpers wrap a fragment in a small script; some tests then compare the compiled instruction
 * names, others run the script and compare its value, output or final message. Compiling also
 * fills the global VariableList, which ValueCountOf and the alias test read after Compile returns,
 * so no other compile may come in between. Operators have no precedence, so many expected values
 * differ from ordinary arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compiler/expressions.h"
#include "engine/run_state.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Compile;
using test::Eval;
using test::Script;
using Names = std::vector<std::string>;

// The instructions of `expression` as the source of an assignment to r, with
// the assignment and the implicit end left out.
Names CodeOf(const std::string& expression, const std::string& declarations = "FLOAT a, b, x, y") {
  const test::Compiled compiled = Compile(Script({"FLOAT r", declarations, "r = " + expression}));
  EXPECT_EQ(compiled.error, "") << expression;
  Names code = compiled.instructions;
  // The three dropped entries are the one assignment and the two instructions of the implicit end.
  // Without the size check, a script that compiled to fewer would make the unsigned subtraction
  // wrap round and resize to a huge length.
  if (code.size() >= 3) code.resize(code.size() - 3);
  return code;
}

// The value count of an argument list, as DSPMES records it.
float ValueCountOf(const std::string& arguments, const std::string& declarations) {
  Compile(Script({declarations, "DspMes" + arguments}));
  const NamedNode* count = FindNode(VariableList, 0, "Num param");
  // A missing node gives -1, which no real count can equal, so a failed compile cannot pass for an
  // empty argument list with count 0.
  return count ? *reinterpret_cast<const float*>(count->payload) : -1;
}

// The tested line comes after three declaration lines, hence the [0004] in the expected messages.
std::string ErrorOf(const std::string& line) {
  return Compile(Script({"FLOAT r, x, y", "DEVCON o", "RGB c", line})).error;
}

// Each operator takes the whole result so far as its left side: 1+2*3 is (1+2)*3 = 9, and a=3|b=2
// is ((a=3)|b)=2, which is 0. With several values left, the last one counts, so "1,2" gives 2 and
// "x1", read as x and then 1, gives 1. 16777217 has no exact float and becomes 16777216.
TEST(ExpressionValueTest, OperatorsApplyStrictlyFromLeftToRight) {
  const std::vector<std::string> setup = {"FLOAT a, b, h, x, y", "a = 3", "b = 2", "h = 50", "y = 10"};
  struct Case {
    const char* expression;
    float value;
  };
  const Case cases[] = {
      {"1+2*3", 9},           {"2*(3+4)", 14},        {"-3+5", 2},          {"10-4-3", 3},
      {"a>>b", 1},            {"a<<b", 0},            {"100/h*y", 20},      {"2*-3+1", -2},
      {"3*-2", -2},           {"3*(-2)", -6},         {"-(3)", -3},         {"(-3)", -3},
      {"1,2", 2},             {"!a+b", 2},            {"a+!b", 3},          {"!(a-3)+1", 2},
      {"a= 3", 1},            {"a=3|b=2", 0},         {"(a=3)|(b=2)", 1},   {"a <> 3", 0},
      {"1 + 2", 3},           {"x1", 1},              {"1.2.3", 1.2f},      {".5", 0.5f},
      {"0.1", 0.1f},          {"16777217", 16777216}, {"a--b", -2},         {"a+-b", -2},
      {"((((a))))", 3},       {"a+(b*(a+b))", 13},    {"-a", -3},           {"!-a", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression, setup), c.value) << c.expression;
}

// The comparison is finished before the next operator is applied. With x = 2, x<=3+1 is (2<=3)+1 =
// 2, not 2<=4; with x = 5, x>=3*5 is (5>=3)*5 = 5.
TEST(ExpressionValueTest, AComparisonReadsTheOperatorAfterItNormally) {
  EXPECT_EQ(Eval("x<=3+1", {"FLOAT x", "x = 2"}), 2);
  EXPECT_EQ(Eval("x<=3+1", {"FLOAT x", "x = 5"}), 1);
  EXPECT_EQ(Eval("x>=3*5", {"FLOAT x", "x = 5"}), 5);
}

// A constant is read as atof reads it, exponent included, but the cursor moves
// over digits and full stops only: here the exponent's "e" is a variable.
TEST(ExpressionValueTest, ConstantsAreReadWithTheirExponent) {
  // 1e3 prints as three values: 1000, then e, which is 0, then 3, giving "100003". 1e39 overflows
  // a float to inf. In 1e-400 the constant underflows to 0 and the rest is e-400 = -400, giving
  // "0-400". The declaration of e is needed, since an undeclared e would be taken for a function
  // call.
  EXPECT_EQ(test::Output(Script({"FLOAT e", "DSPMES(1e3, \"|\", 1e39, \"|\", 1e400, \"|\", 1e-400)"})),
            Names{"100003|inf039|inf0400|0-400"});
}

TEST(ExpressionCodeTest, EveryComparisonIsReadAfresh) {
  EXPECT_EQ(CodeOf("(x<=3)|(y>=4)"), (Names{"OpPushOperand", "OpPushOperand", "OpLessEqual", "OpPushOperand",
                                              "OpPushOperand", "OpGreaterEqual", "OpOr"}));
  // The closing "<" must come out as OpLess although "<=" was read earlier in the same expression.
  // The grouping is ((x<=3)&y)<4.
  EXPECT_EQ(CodeOf("x<=3&y<4"), (Names{"OpPushOperand", "OpPushOperand", "OpLessEqual", "OpPushOperand",
                                         "OpAnd", "OpPushOperand", "OpLess"}));
}

TEST(ExpressionCodeTest, EachOperatorHasItsInstruction) {
  const std::pair<const char*, const char*> cases[] = {
      {"a+b", "OpAdd"},       {"a-b", "OpSub"},        {"a*b", "OpMul"},          {"a/b", "OpDiv"},
      {"a%b", "OpMod"},       {"a&b", "OpAnd"},        {"a|b", "OpOr"},           {"a^b", "OpXor"},
      {"a=b", "OpEqual"},     {"a<>b", "OpNotEqual"},  {"a<b", "OpLess"},         {"a<=b", "OpLessEqual"},
      {"a>b", "OpGreater"},   {"a>=b", "OpGreaterEqual"}, {"a>>b", "OpGreater"},
  };
  for (const auto& [expression, handler] : cases)
    EXPECT_EQ(CodeOf(expression), (Names{"OpPushOperand", "OpPushOperand", handler})) << expression;
}

// OpNot directly follows the push of its operand, ahead of the waiting binary operator. So a+!b is
// a+(!b), and !a+b is (!a)+b rather than !(a+b).
TEST(ExpressionCodeTest, NegationAppliesToTheNextOperandBeforeThePendingOperator) {
  EXPECT_EQ(CodeOf("a+!b"), (Names{"OpPushOperand", "OpPushOperand", "OpNot", "OpAdd"}));
  EXPECT_EQ(CodeOf("!a+b"), (Names{"OpPushOperand", "OpNot", "OpPushOperand", "OpAdd"}));
  EXPECT_EQ(CodeOf("!x"), (Names{"OpPushOperand", "OpNot"}));
}

// The minus is compiled as 0 minus the operand, which explains the third push. In a*-b the
// multiplication is dropped and a stays unused below the result, so 3*-2 gives -2. Brackets keep
// the outer operator waiting until the inner subtraction is done, so 3*(-2) gives -6.
TEST(ExpressionCodeTest, AUnaryMinusReplacesThePendingOperator) {
  EXPECT_EQ(CodeOf("a*-b"), (Names{"OpPushOperand", "OpPushOperand", "OpPushOperand", "OpSub"}));
  EXPECT_EQ(CodeOf("a*(-b)"),
            (Names{"OpPushOperand", "OpPushOperand", "OpPushOperand", "OpSub", "OpMul"}));
}

// A waiting operator is written out once a numeric operand follows it. After 1+ the string does
// not trigger that, so no OpAdd appears and the string on top of the stack is what the assignment
// to r rejects. In the other order the 1 completes the addition, and OpAdd itself fails at run
// time.
TEST(ExpressionCodeTest, AStringDoesNotCompleteAnOperand) {
  EXPECT_EQ(CodeOf("1+\"End\""), (Names{"OpPushOperand", "OpPushOperand"}));
  EXPECT_EQ(CodeOf("\"End\"+1"), (Names{"OpPushOperand", "OpPushOperand", "OpAdd"}));
  EXPECT_EQ(test::Run(Script({"FLOAT r", "r = \"End\"+1"})).message, "Error: Argument not numeric");
  EXPECT_EQ(test::Run(Script({"FLOAT r", "r = 1+\"End\""})).message, "Error: Unknown assignment");
}

TEST(ExpressionCodeTest, ABuiltInTakesItsArgumentsThenItsInstruction) {
  EXPECT_EQ(CodeOf("Sinus(1)"), (Names{"OpPushOperand", "OpSin"}));
  EXPECT_EQ(CodeOf("POW(2,MIN(a,b))"),
            (Names{"OpPushOperand", "OpPushOperand", "OpPushOperand", "OpMin", "OpPow"}));
  EXPECT_EQ(CodeOf("GetTickCount()"), (Names{"OpGetTickCount"}));
  EXPECT_EQ(CodeOf("GetTickCount( )+1"), (Names{"OpGetTickCount", "OpPushOperand", "OpAdd"}));
}

// The index is computed first and used up by OpSelectElement; the push after it delivers the
// chosen element of v. The last push is the constant 2.
TEST(ExpressionCodeTest, AnArrayElementIsSelectedBeforeItIsPushed) {
  EXPECT_EQ(CodeOf("v[a+1]*2", "FLOAT a, v[3]"),
            (Names{"OpPushOperand", "OpPushOperand", "OpAdd", "OpSelectElement", "OpPushOperand",
                   "OpPushOperand", "OpMul"}));
}

// The first use is spelled "width", yet the stored name is "Ibmp.Width", so the spelling does not
// come from the script's first mention. The alias shares the payload of Ibmp and must not own it,
// or the same memory would be released through two nodes.
TEST(ExpressionCodeTest, TheSameMemberInAnyCaseIsOneAlias) {
  const test::Compiled compiled =
      Compile(Script({"DEVCON Ibmp", "FLOAT r", "r = Ibmp.width", "r = Ibmp.WIDTH+Ibmp.Width"}));
  EXPECT_EQ(compiled.error, "");
  int aliases = 0;
  for (const NamedNode* node = VariableList; node; node = node->next)
    if (node->name && std::string(node->name).find('.') != std::string::npos) {
      ++aliases;
      EXPECT_STREQ(node->name, "Ibmp.Width");
      EXPECT_EQ(node->key, 7);
      EXPECT_FALSE(node->ownsPayload);
      EXPECT_EQ(node->payload, FindNode(VariableList, 0, "Ibmp")->payload);
    }
  EXPECT_EQ(aliases, 1);
}

// Operators and indexes reduce the count, while brackets do not: v[x+1+2] is one value, but
// ((1,2),3) is three. A call counts as one value however many arguments are written, as Sinus(1,2)
// shows. In (1+) the operator already takes one off, leaving 0.
TEST(ValueCountTest, CountsTheValuesAnArgumentListLeaves) {
  struct Case {
    const char* arguments;
    float count;
  };
  const Case cases[] = {
      {"(\"Converting\",100/Ibmp.Height*y)", 2},
      {"(\"Converting\",POW(2,3))", 2},
      {"(\"Converting\",GETTICKCOUNT())", 2},
      {"(!x)", 1},
      {"(-1)", 1},
      {"(x,-y)", 2},
      {"(\"a\"\"b\")", 2},
      {"(v[1],2)", 2},
      {"(v[x+1+2])", 1},
      {"()", 0},
      {"(1+)", 0},
      {"((1,2),3)", 3},
      {"(Sinus(1,2),3)", 2},
  };
  // The line break inside the declarations string makes two source lines out of one entry.
  for (const Case& c : cases)
    EXPECT_EQ(ValueCountOf(c.arguments, "DEVCON Ibmp\r\nFLOAT x, y, v[3]"), c.count) << c.arguments;
}

// The quoted text starts at the faulty part, not at the start of the line: 1+Float(2) reports
// 'Float(2)', whereas an unclosed bracket reports the whole formula, as in 'x+(1+2'.
TEST(ExpressionErrorTest, ReportsTheTextOfTheFaultyPart) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"r = (1+2", "[0004] Error: In formula '(1+2'"},
      {"r = x+(1+2", "[0004] Error: In formula 'x+(1+2'"},
      {"DspMes(\"(\")", "[0004] Error: In formula '(\"(\")'"},
      {"DspMes(\"a\", \"b c)", "[0004] Error: String end not found '\"b c)'"},
      {"r = SetPixel(o,1,2,c)", "[0004] Error: Function not callable in expression 'SetPixel(o,1,2,c)'"},
      {"r = GetTickCount", "[0004] Error: Function not callable in expression 'GetTickCount'"},
      {"r = Width", "[0004] Error: Function not callable in expression 'Width'"},
      {"r = Debug(1)", "[0004] Error: Function not callable in expression 'Debug(1)'"},
      {"r = 1+Float(2)", "[0004] Error: Function not callable in expression 'Float(2)'"},
      {"r = q=1", "[0004] Error: Function not callable in expression 'q=1'"},
      {"r = v[1]", "[0004] Error: Var not found 'v'"},
      {"r = c[1].Red", "[0004] Error: Function not callable in expression 'Red'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.line), c.message) << c.line;
}

// Everything from the stray bracket on is ignored without an error; CodeOf also checks that the
// error text is empty.
TEST(ExpressionErrorTest, AnUnmatchedClosingBracketEndsTheExpression) {
  EXPECT_EQ(CodeOf("1)+2"), (Names{"OpPushOperand"}));
  EXPECT_EQ(Eval("1)+2"), 1);
}

TEST(ExpressionErrorTest, AnUnknownNameIsACallThatFailsAtLinking) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"r = z+1", "[0002] Error: Function not found 'z+1'"},
      {"r = 1e3", "[0002] Error: Function not found 'e3'"},
      {"r = v[v[1]]", "[0002] Error: Function not found ']'"},
      {"r = (q)", "[0002] Error: Function not found 'q)'"},
  };
  for (const Case& c : cases) {
    const test::Compiled compiled = Compile(Script({"FLOAT r, v[3]", c.line}));
    // Here ok is 1 although error holds a message, so ok alone does not tell that the script can
    // run.
    EXPECT_EQ(compiled.ok, 1) << c.line;
    EXPECT_EQ(compiled.error, c.message) << c.line;
  }
}

// Blanks inside quotes reach the output, both the two in "a  b" and the single one at the end,
// while those around the plus sign have no effect on the 3.
TEST(ExpressionValueTest, StringConstantsKeepTheirBlanks) {
  EXPECT_EQ(test::Output("DSPMES(\"a  b\", 1 + 2, \" \")"), Names{"a  b3 "});
}

}  // namespace
}  // namespace ombrix
