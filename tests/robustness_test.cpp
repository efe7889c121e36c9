// Malformed and generated scripts: every run must end with a message and leave
// the run state clean, whatever the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/named_list.h"
#include "engine/run_state.h"
#include "test_support.h"

namespace ombrix {
namespace {

using test::Script;

// Runs `text` with a drain budget that stops endless loops, and checks what
// every run must leave behind.
test::RunResult RunGuarded(const std::string& text) {
  // The first two drains pass and the third reports a stop, so an endless loop ends with a message
  // instead of hanging the test. A script that drains only at its end never meets this limit.
  test::RecordingPlatform platform;
  platform.stopAfterDrains = 2;
  // One argument is passed so that the ClArg[0] in some generated scripts has something to name.
  const test::RunResult run = test::RunOn(platform, text, {"arg"});
  EXPECT_FALSE(run.message.empty());
  EXPECT_LE(run.message.size(), 255u);
  for (const std::string& shown : run.messages) EXPECT_LE(shown.size(), 255u);
  // The lists are globals, so anything left in them outlives the call. EXPECT rather than ASSERT
  // lets one failing script report every list it left behind.
  EXPECT_EQ(VariableList, nullptr);
  EXPECT_EQ(ErrorList, nullptr);
  EXPECT_EQ(ForList, nullptr);
  EXPECT_EQ(BlockList, nullptr);
  EXPECT_EQ(FunctionList, nullptr);
  EXPECT_EQ(CallList, nullptr);
  EXPECT_FALSE(RunningFlag);
  return run;
}

// A folder of its own, so that scripts that save or search files touch nothing else.
class RobustnessTest : public ::testing::Test {
 protected:
  // The old folder is stored before the move. TearDown returns to it while dir_ still exists,
  // since members are destroyed only after TearDown; otherwise the process would be left in a
  // deleted folder.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  test::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(RobustnessTest, ExtremeTextsEndWithAMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  std::string blankLines;
  for (int i = 0; i < 20000; ++i) blankLines += "\r\n";
  // A NEXT without a FOR is not an error by itself: all 8000 of them are passed and the run
  // reaches End.
  std::string stray = "FLOAT x\r\n";
  for (int i = 0; i < 8000; ++i) stray += "Next x\r\n";
  std::string manyCalls = "FLOAT x\r\n";
  for (int i = 0; i < 12000; ++i) manyCalls += "f(x)\r\n";
  // Messages are compared whole, so a changed line number or wording fails too. Nesting alone is
  // accepted: 120 balanced parentheses reach End, while 100 opened and 20 closed are an error. The
  // zero-step loop has no end of its own and relies on the drain limit in RunGuarded.
  const Case cases[] = {
      {std::string(100000, 'x'), "[0001] Error: Line too long"},
      {"DSPMES(" + std::string(100000, '('), "[0001] Error: Line too long"},
      {std::string(100, '(') + std::string(20, ')'), "[0001] Error: In formula '" + std::string(100, '(') +
                                                           std::string(20, ')') + "'"},
      {"FLOAT x\r\nx = " + std::string(120, '(') + "1" + std::string(120, ')') + "\r\nDSPMES(x)", "End"},
      {"FLOAT x\r\nx = " + std::string(125, '[') + std::string(125, ']'), "[0002] Error: Var not found ''"},
      {blankLines + "y = 1", "[20001] Error: Var not found ' y '"},
      {stray, "End"},
      {manyCalls, "[2501] Error: Program too long"},
      {Script({"IF", "ENDIF"}), "Error: Stack underflow"},
      {Script({"FLOAT x", "x =", "DSPMES()"}), "Error: Stack underflow"},
      {Script({"NEXT", "NEXT x", "ENDIF"}), "Endif senza IF"},
      {Script({"RETURN", "RETURN", "ELSE"}), "Else senza IF"},
      {Script({"FOR", "FOR x", "FOR x = 1 to", "FOR to to to"}), "[0004] Error: Var not found 'to'"},
      {Script({"FUNCTION", "FUNCTION (", "FUNCTION ()"}), "End"},
      {Script({"FLOAT n", "F(1)", "RETURN", "FUNCTION F(n)", "F(n)"}), "Error: Stack overflow"},
      {Script({"FLOAT n", "n = F(1)", "RETURN", "FUNCTION F(n)", "RETURN F(n) + F(n)"}), "Error: Stack overflow"},
      {Script({"\"", "'", "\"\"\"", "(", ")"}), "Error valuating \""},
      {std::string("\x01\x02\xff\xfe\x80", 5), "Error valuating \x01\x02\xff\xfe\x80"},
      {Script({"FLOAT i", "For i=0 to 0 step 0", "Next i"}), "Warning: Program stopped"},
  };
  // Only the first 60 characters go into a failure report, as some of these texts are 100000
  // characters long.
  for (const Case& c : cases) EXPECT_EQ(RunGuarded(c.text).message, c.message) << c.text.substr(0, 60);
}

// Scripts from every part of the language: mostly well formed, with names that
// mostly exist, so that most of them run.
class ScriptGenerator {
 public:
  // The same seed repeats the same scripts only within one build setup: the standard leaves the
  // distribution's algorithm and the order in which operands of + are evaluated to the
  // implementation.
  explicit ScriptGenerator(uint32_t seed) : random_(seed) {}

  std::string Script() {
    std::vector<std::string> lines;
    // Nine scripts in ten declare their variables; the tenth uses the same names undeclared. The
    // array size starts at 0, so an index can be out of range even when it is small.
    if (Pick(0, 9)) {
      lines = {"FLOAT a, b, n, i, v[" + std::to_string(Pick(0, 5)) + "]", "STRING s, q", "RGB p", "HBS h",
               "DEVCON img"};
    }
    Block(lines, 0);
    // Three scripts in four get both functions. F ends by returning a value, but G does so only
    // half the time, so a call to G inside an expression can find no result. The bodies start at
    // depth 1, which makes them shorter and less nested than the main part.
    if (Pick(0, 3)) {
      lines.push_back("RETURN");
      lines.push_back("FUNCTION F(a)");
      Block(lines, 1);
      lines.push_back("RETURN " + Expression());
      lines.push_back("FUNCTION G(a,b)");
      Block(lines, 1);
      if (Pick(0, 1)) lines.push_back("RETURN " + Expression());
    }
    // The qualification is needed because Script alone would name this method here.
    return test::Script(lines);
  }

  // `text` with a few characters inserted, removed or replaced.
  std::string Mutate(std::string text) {
    static const std::string alphabet = "()[]\"',.=<>!+-*/%&|^ \r\n\t0123456789.xyzaFORNEXT";
    const int count = Pick(1, 8);
    // The text can shrink to nothing, and then Pick would get the range 0 to -1, which the
    // distribution does not allow. The position is that of an existing character, so an insertion
    // lands before one and never after the last.
    for (int i = 0; i < count && !text.empty(); ++i) {
      const size_t at = static_cast<size_t>(Pick(0, static_cast<int>(text.size()) - 1));
      // One character in ten is any byte except 0, which would end the text early for code that
      // reads it through a plain char pointer; the others come from the script alphabet and do
      // subtler damage.
      const char c = Pick(0, 9) == 0 ? static_cast<char>(Pick(1, 255))
                                     : alphabet[static_cast<size_t>(Pick(0, static_cast<int>(alphabet.size()) - 1))];
      switch (Pick(0, 2)) {
        case 0: text.insert(at, 1, c); break;
        case 1: text.erase(at, 1); break;
        default: text[at] = c;
      }
    }
    return text;
  }

  // The length can be 0, so the empty script is among the inputs and must end with a message as
  // well.
  std::string RandomBytes() {
    std::string text(static_cast<size_t>(Pick(0, 600)), ' ');
    for (char& c : text) c = static_cast<char>(Pick(1, 255));
    return text;
  }

 private:
  // Both ends are included, and low must not exceed high. Pick(0, 9) is therefore 0 once in ten
  // calls, which is how the odds in this class are written.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Rarely() { return Pick(0, 29) == 0; }
  // The result refers into `items`, which must not be empty. A caller that passes a temporary
  // vector has to use the result within the same full expression.
  template <typename T>
  const T& OneOf(const std::vector<T>& items) {
    return items[static_cast<size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
  }

  std::string Name() {
    static const std::vector<std::string> names = {"a", "b", "n", "i", "p", "h", "v", "PI", "ClNum"};
    const std::string& name = OneOf(names);
    // Two names in seven get an index or a member, whether or not the variable has any. The index
    // restarts at depth 2 however deep the caller is, so this path is held down by its low odds
    // and not by the depth limit.
    switch (Pick(0, 6)) {
      case 0: return name + "[" + Expression(2) + "]";
      case 1: {
        static const std::vector<std::string> members = {"Red", "Green", "Blue", "Lum", "Hue", "Bri", "Sat",
                                                         "Width", "Height", "Res", "BitCount", "ClrImp",
                                                         "x", "Sin"};
        return name + "." + OneOf(members);
      }
      default: return name;
    }
  }

  std::string Operand(int depth) {
    static const std::vector<std::string> functions = {"SIN", "COS", "SQR", "ABS", "LOG", "EXP", "INT", "RAND",
                                                       "MIN", "MAX", "POW", "ATAN", "BLOG", "FILEFIND",
                                                       "GETTICKCOUNT", "GETPIXEL", "GETPALETTE", "F", "G"};
    // Past depth 2 only the first four forms remain, and none of them raises the depth further, so
    // expressions stop growing.
    switch (Pick(0, depth > 2 ? 3 : 7)) {
      case 0: {
        // Mostly values at or next to powers of two, such as 2147483647 and 2147483648 on either
        // side of the signed 32-bit limit, where conversions from text or float change behaviour.
        // One number in ten is taken from here.
        static const std::vector<std::string> extremes = {"2147483647", "2147483648", "4294967295",
                                                          "4294967296", "9223372036854775808", "1.5", "65536",
                                                          "99999999999999999999999999999999999999999"};
        return Pick(0, 9) ? std::to_string(Pick(0, 300)) : OneOf(extremes);
      }
      case 1: return "(" + std::to_string(Pick(0, 300)) + ")";
      case 2: return Name();
      case 3: return "." + std::to_string(Pick(0, 99));
      case 4: return "(" + Expression(depth + 1) + ")";
      case 5: return "-" + Operand(depth + 1);
      case 6: return "!" + Operand(depth + 1);
      default: {
        std::string call = OneOf(functions) + "(";
        // The count is drawn without regard to the function, so calls with too few or too many
        // arguments occur on purpose.
        const int arguments = Pick(0, 3);
        for (int k = 0; k < arguments; ++k) call += (k ? "," : "") + Expression(depth + 1);
        return call + ")";
      }
    }
  }

  std::string Expression(int depth = 0) {
    static const std::vector<std::string> operators = {"+", "-", "*", "/", "%", "&", "|", "^", "=", "<>", "<",
                                                       "<=", ">", ">=", ">>"};
    std::string text = Operand(depth);
    // At depth 0 to 2 up to three operators follow the first operand; deeper there is just the one
    // operand. No spaces are written, so signs can meet an operator, as in `a--3`.
    const int more = depth > 2 ? 0 : Pick(0, 3);
    for (int k = 0; k < more; ++k) text += OneOf(operators) + Operand(depth + 1);
    return text;
  }

  std::string Arguments(int count) {
    std::string text = "(";
    // One argument in four is a text, wherever it stands, so functions that expect a number also
    // receive strings and the reverse.
    for (int k = 0; k < count; ++k) text += (k ? "," : "") + (Pick(0, 3) ? Expression(1) : Text());
    return text + ")";
  }

  std::string Text() {
    static const std::vector<std::string> texts = {"\"\"", "\"*.*\"", "\"t%s\"", "s", "q", "ClArg[0]",
                                                   "FILEFIND(s)", "GETFILENAME(q)"};
    return OneOf(texts);
  }

  void Block(std::vector<std::string>& lines, int depth) {
    const int count = Pick(1, depth ? 4 : 12);
    for (int k = 0; k < count; ++k) Statement(lines, depth);
  }

  void Statement(std::vector<std::string>& lines, int depth) {
    switch (Pick(0, 19)) {
      case 0: case 1: case 2: lines.push_back(Name() + " = " + Expression()); break;
      case 3: lines.push_back(OneOf(std::vector<std::string>{"s", "q"}) + " = " + Text()); break;
      case 4:
        // Blocks open at depths 0, 1 and 2 only, which nests the main part three deep and function
        // bodies two deep. At depth 3 this choice adds no line, so a block can stay empty.
        if (depth > 2) break;
        lines.push_back("IF " + Expression());
        Block(lines, depth + 1);
        if (Pick(0, 1)) {
          lines.push_back("ELSE");
          Block(lines, depth + 1);
        }
        // One IF in thirty is left open, to reach the handling of unclosed blocks.
        if (!Rarely()) lines.push_back("ENDIF");
        break;
      case 5: {
        if (depth > 2) break;
        // The text is drawn once and repeated after NEXT, so the two match. One loop in four may
        // run over something unsuited to counting, such as `h` or `v[3]`.
        const std::string variable = Pick(0, 3) ? "i" : Name();
        lines.push_back("FOR " + variable + " = " + Expression(1) + " to " + Expression(1) +
                        (Pick(0, 1) ? " step " + Expression(1) : ""));
        Block(lines, depth + 1);
        if (!Rarely()) lines.push_back("NEXT " + variable);
        break;
      }
      case 6: lines.push_back(std::string(Pick(0, 1) ? "F" : "G") + Arguments(Pick(0, 3))); break;
      case 7: lines.push_back("DSPMES" + Arguments(Pick(0, 4))); break;
      case 8: lines.push_back("DspWhile(" + Text() + "," + Expression(1) + ")"); break;
      case 9: lines.push_back("SRAND " + Expression()); break;
      case 10: lines.push_back(Pick(0, 3) ? "Debug" : "EXIT"); break;
      case 11:
        // Sizes start at 0 and stay at 20 or less, so odd requests occur while thousands of runs
        // stay cheap.
        lines.push_back("img = CreateImage(" + std::to_string(Pick(0, 20)) + "," + std::to_string(Pick(0, 20)) +
                        "," + OneOf(std::vector<std::string>{"1", "4", "8", "24", "3"}) + ")");
        break;
      case 12: lines.push_back("SetPixel(img," + Expression(1) + "," + Expression(1) + ",p)"); break;
      case 13: lines.push_back("p = GetPixel(img," + Expression(1) + "," + Expression(1) + ")"); break;
      case 14: lines.push_back("Preview(img,\"x\"," + Expression(1) + "," + Expression(1) + ")"); break;
      case 15: lines.push_back("RETURN " + (Pick(0, 1) ? Expression() : "")); break;
      // A closing word with nothing open gets through once in thirty of these choices; otherwise
      // no line is added.
      case 16: if (Rarely()) lines.push_back(OneOf(std::vector<std::string>{"ELSE", "ENDIF", "NEXT i"})); break;
      case 17: lines.push_back("' " + Expression()); break;
      case 18: lines.push_back("h = p"); break;
      default: if (Rarely()) lines.push_back(Expression()); break;
    }
  }

  // One stream feeds every choice, so adding or removing a single Pick changes all scripts that
  // follow.
  std::mt19937 random_;
};

// Each script runs as generated and again after mutation, 10000 runs in all. The loop stops at the
// first failure, so the report is not buried under later ones.
TEST_F(RobustnessTest, GeneratedScriptsNeverCrash) {
  ScriptGenerator generator(20261222);
  for (int i = 0; i < 5000; ++i) {
    const std::string text = generator.Script();
    RunGuarded(text);
    RunGuarded(generator.Mutate(text));
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "script " << i << ":\n" << text;
      return;
    }
  }
}

TEST_F(RobustnessTest, MutatedTemplatesAndRandomBytesNeverCrash) {
  const std::string templateText = test::TemplateScript();
  // TemplateScript returns an empty text when its file cannot be opened; without this check the
  // loop would mutate nothing and still pass.
  ASSERT_FALSE(templateText.empty());
  ScriptGenerator generator(7);
  for (int i = 0; i < 2000; ++i) {
    // Two passes make 2 to 16 edits, enough to break a long template in several places at once.
    const std::string mutated = generator.Mutate(generator.Mutate(templateText));
    RunGuarded(mutated);
    RunGuarded(generator.RandomBytes());
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "script " << i << ":\n" << mutated;
      return;
    }
  }
}

}  // namespace
}  // namespace ombrix
