// Fused steps against the plain handlers, and a run on several threads
// against one on one: every example and a generated set of scripts run both
// ways must show the same messages, debug listings and (fused against plain)
// drains, end the same way and write the same files; run by ombrix-run, the
// same standard output and error, exit status and files, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/run_state.h"
#include "engine/thread_count.h"
#include "test_support.h"

namespace ombrix {
namespace {

// Also notes where every drain fell, but for those of loading and saving
// images, which drain by the clock while they take long: on a loaded
// machine a save's flush to disk alone can.
class DrainRecorder : public test::RecordingPlatform {
 public:
  void DrainEvents() override {
    const std::string running = test::HandlerName(InstructionTable[CurrentPosition].handler);
    if (running != "OpLoadImage" && running != "OpSaveImage") drainPositions.push_back(CurrentPosition);
    RecordingPlatform::DrainEvents();
  }
  std::vector<int32_t> drainPositions;
};

struct Outcome {
  test::RunResult run;
  std::vector<std::vector<std::string>> debugListings;
  std::vector<int32_t> drainPositions;
  std::vector<std::string> files;

  // Drains on several threads fall between batches of passes.
  bool SameButDrains(const Outcome& other) const {
    return run.line == other.run.line && run.message == other.run.message && run.messages == other.run.messages &&
           debugListings == other.debugListings && files == other.files;
  }
  bool operator==(const Outcome& other) const { return SameButDrains(other) && drainPositions == other.drainPositions; }
};

// The threads of the runs that compare fusion, against one.
constexpr unsigned kThreads = 4;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// `outputs` are removed before the run and read after it; `before` prepares
// the files the script reads.
Outcome RunWithFusion(bool fused, unsigned threads, const std::string& text, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& outputs, const std::function<void()>& before) {
  if (fused) unsetenv("OMBRIX_NO_FUSION");
  else setenv("OMBRIX_NO_FUSION", "1", 1);
  SetThreadCount(threads);
  for (const std::string& output : outputs) std::filesystem::remove(output);
  if (before) before();
  DrainRecorder platform;
  Outcome outcome;
  outcome.run = test::RunOn(platform, text, arguments);
  outcome.debugListings = platform.debugListings;
  outcome.drainPositions = platform.drainPositions;
  for (const std::string& output : outputs) outcome.files.push_back(ReadAll(output));
  unsetenv("OMBRIX_NO_FUSION");
  SetThreadCount(0);
  return outcome;
}

std::string Describe(const Outcome& outcome) {
  std::ostringstream text;
  text << "line " << outcome.run.line << ", \"" << outcome.run.message << "\", " << outcome.run.messages.size()
       << " messages, " << outcome.debugListings.size() << " listings, " << outcome.drainPositions.size()
       << " drains";
  for (const std::string& message : outcome.run.messages) text << "\n  " << message;
  for (const auto& listing : outcome.debugListings)
    for (const std::string& line : listing) text << "\n  | " << line;
  return text.str();
}

void ExpectSameBothWays(const std::string& text, const std::vector<std::string>& arguments = {},
                        const std::vector<std::string>& outputs = {}, const std::function<void()>& before = {}) {
  const Outcome fused = RunWithFusion(true, kThreads, text, arguments, outputs, before);
  const Outcome plain = RunWithFusion(false, kThreads, text, arguments, outputs, before);
  EXPECT_TRUE(fused == plain) << text << "\nfused: " << Describe(fused) << "\nplain: " << Describe(plain);
  const Outcome alone = RunWithFusion(true, 1, text, arguments, outputs, before);
  EXPECT_TRUE(fused.SameButDrains(alone)) << text << "\nthreads: " << Describe(fused) << "\none: " << Describe(alone);
}

TEST(FusionTest, ExamplesRunAlikeBothWays) {
  const std::string folder = std::string(OMBRIX_SOURCE_DIR) + "/examples";
  test::TempDir dir;
  const std::string sample = ReadAll(folder + "/sample.bmp");
  const std::string input = dir.path() + "/in.bmp";
  const std::string output = dir.path() + "/out.bmp";
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".bas") continue;
    ++examples;
    const std::string script = entry.path().string();
    // Scripts that take no files ignore the arguments; the others filter a
    // copy of the sample (or, making it, write over the copy).
    ExpectSameBothWays(ReadAll(script), {script, input, output}, {input, output}, [&] { dir.Write("in.bmp", sample); });
  }
  EXPECT_GT(examples, 0);
}

// Random statements over variables of every type, biased toward the numbers
// and colour members that fused steps take, with enough of everything else to
// make them fall back: images where numbers belong, texts, empty images,
// a MOD by 0, return indices under the values, loops long enough to drain.
class ScriptGenerator {
 public:
  explicit ScriptGenerator(unsigned seed) : random_(seed) {}

  std::string Script(const std::string& output) {
    std::vector<std::string> lines = {
        "FLOAT a, b, c, i, j, k, z, la, lb, n, m, w", "RGB p, q", "HBS h", "STRING s", "DEVCON img, pal, bw, wide, none",
        "a = 3", "b = -2.5", "c = 7", "z = 0", "n = SQR(0 - 1)", "m = ABS(n)", "w = 1 / 0", "s = \"text\"", "p.Red = 10", "p.Green = 200", "p.Blue = 33",
        "q = p", "h = p",
        "img = CreateImage(5, 4, 24)", "pal = CreateImage(6, 3, 8)", "bw = CreateImage(9, 2, 1)",
        "wide = CreateImage(60, 50, 32)"};
    const int statements = Pick(4, 14);
    for (int n = 0; n < statements; ++n) Statement(lines, 0);
    lines.push_back("Debug");
    lines.push_back("DSPMES(a, \" \", b, \" \", c, \" \", p.Red, \" \", p.Green, \" \", p.Blue, \" \", q.Lum)");
    lines.push_back("SaveImage(img, \"" + output + "24.bmp\")");
    lines.push_back("SaveImage(pal, \"" + output + "8.bmp\")");
    lines.push_back("SaveImage(bw, \"" + output + "1.bmp\")");
    lines.push_back("SaveImage(wide, \"" + output + "32.bmp\")");
    lines.push_back("RETURN");
    lines.push_back("FUNCTION Twice(k)");
    lines.push_back("RETURN k * 2");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <size_t N>
  const char* OneOf(const char* const (&choices)[N]) {
    return choices[Pick(0, static_cast<int>(N) - 1)];
  }

  std::string Number() {
    static const char* const common[] = {"a", "b", "c", "la", "lb", "p.Red", "p.Green", "p.Blue", "q.Lum",
                                         "2", "255", "0.5", "h.Hue", "h.Sat", "n", "m", "w"};
    static const char* const odd[] = {"z", "s", "p", "h", "img", "img.Width", "none.Height", "pal.BitCount",
                                      "-1", "100000", "Twice(a)"};
    return Pick(0, 39) ? OneOf(common) : OneOf(odd);
  }

  std::string Target() {
    static const char* const common[] = {"a", "b", "c", "p.Red", "p.Green", "p.Blue", "q.Lum", "j"};
    static const char* const odd[] = {"p", "h", "h.Bri", "s", "img.Res", "pal.ClrImp", "img.Red", "none"};
    return Pick(0, 29) ? OneOf(common) : OneOf(odd);
  }

  std::string Operator() {
    static const char* const operators[] = {"+", "-", "*", "/", "%", "&", "|", "^", "=", "<>", ">", ">=", "<", "<="};
    return OneOf(operators);
  }

  std::string Expression(int depth) {
    switch (depth > 1 ? 0 : Pick(0, 6)) {
      case 0: return Number();
      case 1: case 2: return Number() + Operator() + Number();
      case 3: return "(" + Expression(depth + 1) + ")" + Operator() + Expression(depth + 1);
      case 4: return OneOf({"MIN", "MAX", "POW"}) + std::string("(") + Number() + "," + Number() + ")";
      case 5: return Pick(0, 1) ? OneOf({"INT", "ABS", "SQR", "!"}) + std::string("(") + Expression(depth + 1) + ")"
                                : Expression(depth + 1) + Operator() + "(" + Expression(depth + 1) + ")";
      default: return Pick(0, 1) ? "!" + Number() : OneOf({"INT", "ABS", "SQR"}) + std::string("(") + Number() + ")";
    }
  }

  std::string Image() {
    static const char* const images[] = {"img", "img", "img", "pal", "bw"};
    static const char* const odd[] = {"none", "a", "s"};
    return Pick(0, 29) ? OneOf(images) : OneOf(odd);
  }

  // A loop over the columns or lines of an image that reads another and
  // writes each pass's own pixel, as loops that run on several threads do;
  // now and then one that reads a variable before writing it, wraps past the
  // edge or stops on an error in some pass.
  void PixelLoop(std::vector<std::string>& lines) {
    const bool columns = Pick(0, 1);
    lines.push_back("FOR la = " + std::string(OneOf({"0", "0", "2"})) + " TO " +
                    (columns ? OneOf({"59", "59", "60"}) : OneOf({"49", "49", "50"})));
    lines.push_back("p = GetPixel(" + std::string(OneOf({"pal", "img", "bw"})) + ", la, " + Expression(1) + ")");
    lines.push_back(std::string(Pick(0, 5) ? "c" : "j") + " = " + Expression(1));
    lines.push_back("p.Red = c + la");
    for (int n = Pick(0, 1); n > 0; --n) Statement(lines, 2);
    const std::string other = Expression(1);
    lines.push_back("SetPixel(wide, " + (columns ? "la, " + other : other + ", la") + ", p)");
    lines.push_back("NEXT la");
  }

  void Statement(std::vector<std::string>& lines, int depth) {
    switch (depth > 1 ? Pick(0, 3) : Pick(0, 9)) {
      case 0: case 1: case 2:
        lines.push_back(Target() + " = " + Expression(0));
        break;
      case 3:
        lines.push_back("p = GetPixel(" + Image() + ", " + Expression(1) + ", " + Expression(1) + ")");
        break;
      case 4:
        lines.push_back("SetPixel(" + Image() + ", " + Expression(1) + ", " + Expression(1) + ", " +
                        (Pick(0, 1) ? "p" : "q") + ")");
        break;
      case 5: {
        // A loop variable of its own per depth, and limits the body leaves
        // alone, so that every loop ends; the outer ones pass drains.
        const std::string variable = depth ? "lb" : "la";
        lines.push_back("FOR " + variable + " = " + Number() + " TO " + (depth ? OneOf({"3", "40"}) : OneOf({"3", "1500"})) +
                        (Pick(0, 3) ? "" : " STEP " + std::string(OneOf({"2", "0.5"}))));
        for (int n = Pick(1, 3); n > 0; --n) Statement(lines, depth + 1);
        lines.push_back("NEXT " + variable);
        break;
      }
      case 6:
        lines.push_back("IF " + Expression(1));
        for (int n = Pick(1, 2); n > 0; --n) Statement(lines, depth + 1);
        if (Pick(0, 1)) {
          lines.push_back("ELSE");
          Statement(lines, depth + 1);
        }
        lines.push_back("ENDIF");
        break;
      case 7:
        lines.push_back("DSPMES(" + Expression(0) + ")");
        break;
      case 8:
        if (depth == 0) {
          PixelLoop(lines);
          break;
        }
        [[fallthrough]];
      default:
        lines.push_back("Twice(" + Number() + ")");
    }
  }

  std::mt19937 random_;
};

TEST(FusionTest, GeneratedScriptsRunAlikeBothWays) {
  test::TempDir dir;
  const std::string output = dir.path() + "/out";
  const std::vector<std::string> outputs = {output + "24.bmp", output + "8.bmp", output + "1.bmp", output + "32.bmp"};
  for (unsigned seed = 1; seed <= 400; ++seed) {
    ScriptGenerator generator(seed);
    const std::string text = generator.Script(output);
    ExpectSameBothWays(text, {}, outputs);
    if (HasFailure()) break;  // one script to look at is enough
  }
}

// The one-operand operators in every place their fused steps take them, and
// with operands of the kinds that make those steps fall back: a text, an
// image, a colour, an image member as the target. Every result is summed.
TEST(FusionTest, UnaryOperatorsRunAlikeBothWays) {
  const std::string setup = "FLOAT a, b, i, k\nRGB p\nSTRING s\nDEVCON img\nb = -2.7\np.Blue = 9\n"
                            "img = CreateImage(3, 3, 24)\ns = \"x\"\nFOR i = 1 TO 1500\n";
  const std::string sum = "\nk = k + a + p.Red + p.Green + p.Lum\n";
  const char* const bodies[] = {
      "a = INT(b)", "p.Red = ABS(b - i)", "a = SQR(i) + INT(b)", "a = !(a - 1)", "a = (INT(b - i)) * 2",
      "p.Lum = INT(p.Blue)", "p.Green = INT(i / 3)",
      "IF !(INT(i) % 7)\n  a = a + ABS(p.Red - p.Blue)\nELSE\n  p.Green = SQR(a)\nENDIF",
      "a = INT(s)", "a = ABS(img)", "a = INT(p) + 1", "p = INT(a)", "img.Res = INT(a)", "img.Red = ABS(b)",
      "a = SQR(b)", "a = INT(1 / 0) + INT(0 - 1 / 0) + INT(SQR(b))",
  };
  for (const char* body : bodies) ExpectSameBothWays(setup + body + sum + "NEXT i\nDSPMES(k)\n");
}

// Weighted sums, whose terms after the first fuse, with members, FLOATs and
// operands that make the step fall back: a text, an image, a colour, Lum.
TEST(FusionTest, WeightedSumsRunAlikeBothWays) {
  const std::string setup = "FLOAT a, b, i, k\nRGB p\nSTRING s\nDEVCON img\nb = 0.37\np.Blue = 9\n"
                            "img = CreateImage(3, 3, 24)\ns = \"x\"\nFOR i = 1 TO 1500\n  p.Green = i * 3\n";
  const std::string sum = "\n  k = k + a + p.Red\nNEXT i\nDSPMES(k)\n";
  const char* const sums[] = {
      "a = (p.Red * 0.299) + (p.Green * 0.587) + (p.Blue * 0.114)", "a = i + (p.Green * b)",
      "a = i + (b * p.Green)", "p.Red = (p.Red * 0.5) + (p.Green * 0.5)", "a = i + (p.Lum * 3)",
      "a = i + (s * 2)", "a = i + (img * 2)", "a = p + (b * 2)", "a = s + (b * 2)", "a = i + (b * (0 - 1 / 0))",
  };
  for (const char* line : sums) ExpectSameBothWays(setup + line + sum);
}

// Every term of a weighted sum and every operator over NaNs of both signs,
// the infinities and plain numbers: the same NaN comes out both ways.
TEST(FusionTest, NansAndInfinitiesComeOutAlikeBothWays) {
  const char* const operands[] = {"n", "m", "w", "v", "1", "0"};
  const char* const operators[] = {"+", "-", "*", "/"};
  std::string text = "FLOAT n, m, w, v, c, i\nn = SQR(0 - 1)\nm = ABS(n)\nw = 1 / 0\nv = 0 - w\nFOR i = 1 TO 2\n";
  for (const char* x : operands) {
    for (const char* y : operands) {
      for (const char* z : operands) text += std::string("c = ") + x + "\nc = c + (" + y + " * " + z + ")\nDSPMES(c)\n";
      for (const char* op : operators) text += std::string("c = ") + x + " " + op + " " + y + "\nDSPMES(c)\n";
      text += std::string("c = POW(") + x + ", " + y + ")\nDSPMES(c)\n";
    }
  }
  ExpectSameBothWays(text + "NEXT i\n");
}

// GETPIXEL at computed coordinates, with FLOAT operands and with others:
// wrapping below 0 and past the edges, a MOD by 0, colour members, an 8-bit
// image, a text.
TEST(FusionTest, ComputedCoordinatesRunAlikeBothWays) {
  const std::string setup =
      "FLOAT x, y, w, h, z, i, k\nRGB p\nSTRING s\nDEVCON img, pal\nw = 5\nh = 4\n"
      "img = CreateImage(w, h, 24)\npal = CreateImage(3, 2, 8)\n"
      "FOR i = 0 TO 19\n  p.Red = i * 13\n  p.Green = i * 7\n  p.Blue = 255 - i\n  SetPixel(img, i, i / 5, p)\n"
      "  SetPixel(pal, i, i, p)\nNEXT i\nFOR i = 1 TO 1500\n  x = x + 3\n  y = y + 1\n";
  const std::string sum = "\n  k = k + p.Red + p.Green + p.Blue\nNEXT i\nDSPMES(k)\n";
  const char* const reads[] = {
      "p = GetPixel(img, x - 1, y + 1)", "p = GetPixel(img, x % w, y % h)", "p = GetPixel(img, w - x, y)",
      "p = GetPixel(img, x, h - y)",     "p = GetPixel(img, x * 2, y / 3)", "p = GetPixel(img, x % z, y % h)",
      "p = GetPixel(img, p.Red - 1, y + 1)", "p = GetPixel(img, x % p.Blue, p.Green % h)",
      "p = GetPixel(pal, x - 1, y * 2)", "p = GetPixel(img, s - 1, y)", "p = GetPixel(img, x, y - s)",
  };
  for (const char* read : reads) ExpectSameBothWays(setup + read + sum);
}

// Array elements selected at pushed and computed indices, read and written,
// with index operands of other kinds (a text, an image, a colour, Lum), past
// either end, and through two declarations of one name that lie one after
// the other, where an index past the newer reaches the older.
TEST(FusionTest, ArrayElementsRunAlikeBothWays) {
  const std::string setup = "FLOAT i, k, f\nFLOAT a[7]\nFLOAT a[5]\nRGB p\nSTRING s\nDEVCON img\n"
                            "img = CreateImage(3, 3, 24)\ns = \"x\"\nFOR i = 0 TO 11\n  a[i] = i * 3\nNEXT i\n"
                            "FOR i = 1 TO 1500\n  p.Red = i * 7\n  p.Green = i\n";
  const std::string sum = "\n  k = k + f + p.Red + p.Blue\nNEXT i\nDebug\nDSPMES(k)\n";
  const char* const bodies[] = {
      "f = a[i % 12]",        "f = a[p.Red % 12] + a[3]", "p.Blue = a[p.Green % 12]", "a[i % 12] = a[(i + 1) % 12] + 1",
      "f = a[p.Lum % 12]",    "p.Red = a[p.Red]",         "f = a[s]",                  "f = a[img]",
      "f = a[p]",             "f = a[i - 1490]",          "f = a[0 - 1]",              "f = a[11.9] + a[-0.5]",
      "a[i % 12] = p",        "f = a[4294967297]",
  };
  for (const char* body : bodies) ExpectSameBothWays(setup + body + sum);
}

// POW, whose results are remembered, with bases and exponents of every kind
// its steps meet: members, Lum, a colour word, a text, an image, zero and
// negative bases, exponents that change from pass to pass.
TEST(FusionTest, PowersRunAlikeBothWays) {
  const std::string setup = "FLOAT a, e, i, k\nRGB p\nSTRING s\nDEVCON img\nimg = CreateImage(3, 3, 24)\n"
                            "s = \"x\"\ne = 0.45\nFOR i = 1 TO 1500\n  p.Red = i * 7\n  p.Green = i\n";
  const std::string sum = "\n  k = k + a\nNEXT i\nDSPMES(k)\n";
  const char* const bodies[] = {
      "a = POW(p.Red / 255, 0.45)", "a = POW(p.Lum, e)",    "a = POW(p, 0.5)",          "a = POW(s, 2)",
      "a = POW(img, 2)",            "a = POW(0 - i, 0.5)",  "a = POW(i % 5, 0 - i % 3)", "p.Blue = POW(p.Red, 1.5)",
      "a = POW(2, p.Green % 9)",    "a = POW(0.5, i) * 3",
  };
  for (const char* body : bodies) ExpectSameBothWays(setup + body + sum);
}

// GETPIXEL and SETPIXEL at coordinates of any shape the steps before them
// computed (clamped, scaled, from a table), with operands of other kinds in
// every place: a FLOAT or a text for the image, a text, a colour or Lum for a
// coordinate, a number or a text for the colour, coordinates off the image.
TEST(FusionTest, PixelsAtStackedCoordinatesRunAlikeBothWays) {
  const std::string setup =
      "FLOAT x, y, w, h, i, k, t[4]\nRGB p, q\nSTRING s\nDEVCON img, pal\nw = 5\nh = 4\nt[2] = 3\n"
      "img = CreateImage(w, h, 24)\npal = CreateImage(3, 2, 8)\ns = \"x\"\n"
      "FOR i = 1 TO 1500\n  x = x + 3\n  y = y + 1\n  q.Red = i * 13\n  q.Green = i\n";
  const std::string sum = "\n  k = k + p.Red + p.Green + p.Blue\nNEXT i\nDSPMES(k)\n";
  const char* const bodies[] = {
      "SetPixel(img, MIN(MAX(x % 9 - 2, 0), w - 1), MIN(y % 7, h - 1), q)\n"
      "  p = GetPixel(img, MAX(0, MIN(w - 1, x % 7 - 1)), MAX(0, MIN(h - 1, y % 6 - 1)))",
      "SetPixel(pal, MIN(x % 5, 2), INT(y / 3) % 2, q)\n  p = GetPixel(pal, MIN(x % 4, 2), MIN(y % 3, 1))",
      "p = GetPixel(img, t[i % 4], MIN(y, 3))",
      "p = GetPixel(img, MIN(x, 9), MIN(y, 9))",
      "p = GetPixel(img, MIN(x, s), MIN(y, 2))",
      "p = GetPixel(img, q.Lum % 5, MIN(q.Red, 3))",
      "p = GetPixel(x, MIN(x, 2), MIN(y, 2))",
      "p = GetPixel(s, MIN(x, 2), MIN(y, 2))",
      "SetPixel(img, MIN(x, 2), MIN(y, 2), i)",
      "SetPixel(img, MIN(x, 2), MIN(y, 2), s)",
      "SetPixel(w, MIN(x, 2), MIN(y, 2), q)",
      "SetPixel(img, MIN(x, 2) - 5, MIN(y, 2), q)",
  };
  for (const char* body : bodies) ExpectSameBothWays(setup + body + sum);
}

// Colours through HBS and back, and arithmetic on hue, brightness and
// saturation, with the members of an image, a text and a colour word where
// a member is expected.
TEST(FusionTest, HbsRunsAlikeBothWays) {
  const std::string setup = "FLOAT a, i, k\nRGB p, q\nHBS h\nSTRING s\nDEVCON img\nimg = CreateImage(3, 3, 24)\n"
                            "s = \"x\"\nFOR i = 1 TO 1500\n  p.Red = i * 7\n  p.Green = i\n  p.Blue = i * 3\n";
  const std::string sum = "\n  k = k + q.Red + q.Green + q.Blue + h.Hue + a\nNEXT i\nDSPMES(k)\n";
  const char* const bodies[] = {
      "h = p\n  h.Bri = h.Bri + 20\n  q = h",
      "h = p\n  h.Sat = MIN(h.Sat * 1.5, 240)\n  h.Hue = (h.Hue + i) % 240\n  q = h",
      "h = p\n  a = h.Hue - h.Bri + h.Sat",
      "h.Hue = 300 + i\n  h.Bri = 0 - i\n  h.Sat = p.Lum\n  q = h",
      "h = p\n  h.Bri = s",
      "h = p\n  h.Bri = img.Hue + 1",
      "h = p\n  img.Bri = h.Bri + 1",
      "h = q\n  a = h + 1",
      "h = i",
      "q = s",
  };
  for (const char* body : bodies) ExpectSameBothWays(setup + body + sum);
}

// Calls in a loop long enough to drain: as expressions, nested, and as
// statements whose results are dropped.
TEST(FusionTest, CallsRunAlikeBothWays) {
  ExpectSameBothWays(
      "FLOAT a, i, k, s\nRGB p\nFOR i = 1 TO 3000\n  p.Red = Twice(i)\n  a = a + Twice(Twice(p.Red)) - Twice(1)\n"
      "  Twice(a)\n  Note(i, a)\nNEXT i\nDSPMES(a, \" \", s)\nRETURN\n"
      "FUNCTION Twice(k)\nRETURN k * 2\nFUNCTION Note(k, a)\ns = s + k\nRETURN\n");
}

// Calls of one parameter, whose push, call and copy into the parameter fuse,
// with arguments of every kind: a FLOAT, members, Lum, a colour, a text, an
// image, and parameters of other types that take some of them and refuse
// the rest.
TEST(FusionTest, OneParameterCallsRunAlikeBothWays) {
  const std::string setup = "FLOAT a, i, k, f\nRGB p, q\nSTRING s, t\nDEVCON img\nimg = CreateImage(3, 3, 24)\n"
                            "s = \"x\"\nFOR i = 1 TO 1500\n  p.Red = i * 7\n  p.Green = i\n";
  const std::string rest = "\n  k = k + a\nNEXT i\nDSPMES(k, q.Red, t)\nRETURN\n"
                           "FUNCTION Num(f)\nRETURN f * 2\nFUNCTION Col(q)\nRETURN q.Red + q.Blue\n"
                           "FUNCTION Txt(t)\nRETURN LEN(t)\n";
  const char* const bodies[] = {
      "a = Num(i)", "a = Num(p.Red)", "a = Num(p.Lum)", "a = Num(p)", "a = Num(s)", "a = Num(img)",
      "a = Col(p)", "a = Col(i)", "a = Txt(s)", "a = Txt(i)", "Num(i)", "a = Num(Num(i)) + Col(p)",
  };
  for (const char* body : bodies) ExpectSameBothWays(setup + body + rest);
}

// Fused steps leave the stack's limits to the handlers: an overflow in deep
// recursion and an underflow stop both ways at the same instruction.
TEST(FusionTest, StackLimitsStopAlikeBothWays) {
  const std::string scripts[] = {
      "FLOAT a, k\na = Deep(1)\nRETURN\nFUNCTION Deep(k)\nRETURN Deep(k + 1) + k * 2\n",
      "FLOAT a, b\nRGB p\nIF\nENDIF\na = b + 1\n",
      "FLOAT a, k\na = Two(1)\nDSPMES(a)\nRETURN\nFUNCTION Two(k, a)\nRETURN k + a\n",
      "FLOAT a, k\na = Deep(1)\nRETURN\nFUNCTION Deep(k)\nRETURN Deep(k + 1)\n",
      "FLOAT a\na = 1\nFUNCTION G\na = a + 2\nRETURN a\n",
      "FLOAT a, k\na = F(2)\nDSPMES(a)\nRETURN\nFUNCTION F(k)\na = k * 3\n",
  };
  for (const std::string& text : scripts) ExpectSameBothWays(text);
}

// Fused steps run only where the countdown has room for all of their
// instructions: drains fall after the same instruction whatever the length of
// the loop body, and a stop request at a drain stops both ways at once.
TEST(FusionTest, DrainsFallAfterTheSameInstructions) {
  for (int body = 1; body <= 9; ++body) {
    std::string text = "FLOAT i, a\nRGB p\nFOR i = 1 TO 2000\n";
    for (int n = 0; n < body; ++n) text += n % 2 ? "a = a + i * 2\n" : "p.Red = 255 - p.Red\n";
    text += "NEXT i\nDebug\n";
    ExpectSameBothWays(text);
  }
}

// What ombrix-run leaves: its streams, its exit status and every file of the
// folder it ran in.
struct ProcessOutcome {
  std::string out, err;
  int status = -1;
  std::map<std::string, std::string> files;

  bool operator==(const ProcessOutcome& other) const {
    return out == other.out && err == other.err && status == other.status && files == other.files;
  }
};

std::string Describe(const ProcessOutcome& outcome) {
  std::ostringstream text;
  text << "status " << outcome.status << "\nstdout:\n" << outcome.out << "stderr:\n" << outcome.err << "files:";
  for (const auto& [name, bytes] : outcome.files) text << " " << name << " (" << bytes.size() << " bytes)";
  return text.str();
}

// Runs ombrix-run with `arguments` inside `folder`, its streams into files
// beside the folder so that the folder holds only what the script wrote.
ProcessOutcome RunProcessWithFusion(bool fused, unsigned threads, const std::string& folder,
                                    const std::vector<std::string>& arguments) {
  const std::string out = folder + ".out", err = folder + ".err";
  const pid_t child = fork();
  if (child == 0) {
    if (fused) unsetenv("OMBRIX_NO_FUSION");
    else setenv("OMBRIX_NO_FUSION", "1", 1);
    setenv("OMBRIX_THREADS", std::to_string(threads).c_str(), 1);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int inFd = open("/dev/null", O_RDONLY);
    if (outFd < 0 || errFd < 0 || inFd < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    std::vector<char*> argv = {const_cast<char*>(OMBRIX_RUN)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(OMBRIX_RUN, argv.data());
    _exit(127);
  }
  ProcessOutcome outcome;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    outcome.files[entry.path().filename().string()] = ReadAll(entry.path().string());
  return outcome;
}

// Both runs start from a folder holding `inputs` (name, bytes).
void ExpectSameProcessBothWays(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& inputs, const std::string& what) {
  test::TempDir dir;
  struct Way {
    const char* name;
    bool fused;
    unsigned threads;
  };
  const Way ways[] = {{"fused", true, kThreads}, {"plain", false, kThreads}, {"one thread", true, 1}};
  ProcessOutcome outcomes[3];
  for (int k = 0; k < 3; ++k) {
    const std::string folder = dir.path() + "/" + std::to_string(k);
    std::filesystem::create_directory(folder);
    for (const auto& [name, bytes] : inputs) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    outcomes[k] = RunProcessWithFusion(ways[k].fused, ways[k].threads, folder, arguments);
  }
  EXPECT_NE(outcomes[0].status, -1) << what;
  for (int k = 1; k < 3; ++k)
    EXPECT_TRUE(outcomes[0] == outcomes[k]) << what << "\nfused: " << Describe(outcomes[0]) << "\n"
                                            << ways[k].name << ": " << Describe(outcomes[k]);
}

TEST(FusionTest, ExamplesRunAlikeBothWaysAsProcesses) {
  const std::string folder = std::string(OMBRIX_SOURCE_DIR) + "/examples";
  const std::string sample = ReadAll(folder + "/sample.bmp");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".bas") continue;
    const std::string name = entry.path().filename().string();
    const std::map<std::string, std::string> inputs = {{name, ReadAll(entry.path().string())}, {"in.bmp", sample}};
    // The filters read in.bmp; the batch filter takes a pattern and writes
    // beside what it matches.
    ExpectSameProcessBothWays({name, "in.bmp", "out.bmp"}, inputs, name);
    ExpectSameProcessBothWays({name, "*.bmp"}, inputs, name + " *.bmp");
  }
}

TEST(FusionTest, GeneratedScriptsRunAlikeBothWaysAsProcesses) {
  for (unsigned seed = 1001; seed <= 1100; ++seed) {
    const std::string text = ScriptGenerator(seed).Script("out");
    ExpectSameProcessBothWays({"script.bas"}, {{"script.bas", text}}, text);
    if (HasFailure()) break;  // one script to look at is enough
  }
}

}  // namespace
}  // namespace ombrix
