/*
 * Carries a script text through a whole run or a bare compile and gathers the outcome for a test
 * to compare. RunOn is the common path: Run, Output, FloatsAtEnd and Eval build on it, the last
 * two by adding a Debug line and reading the variables recorded there. Compiled code, arguments
 * and the current platform are shared by the process, so each run sets them up first and puts the
 * former platform back afterwards. The Stop flag is left as it was, and tests use that.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "script/run_text.h"
#include "compiler/statements.h"
#include "engine/instructions.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"
#include "run/run_script.h"
#include "runtime_ui/progress.h"

namespace {

// Under CI=true a skipped case is a failure: what it needs is installed there.
// The program ends at the skip, before GoogleTest reports it as skipped,
// which ctest would show as such.
class SkipsFailUnderCi : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.skipped()) return;
    std::printf("%s:%d: skipped, which under CI=true is a failure: %s\n", result.file_name() ? result.file_name() : "?",
                result.line_number(), result.message());
    // _Exit does not flush the stdio buffers, so without this the reason for the failure could be
    // lost.
    std::fflush(stdout);
    std::_Exit(1);
  }
};

// The value is unused; its initializer runs at start-up to register the listener, which GoogleTest
// then owns and deletes.
const bool skipsFailUnderCi = [] {
  const char* ci = std::getenv("CI");
  if (ci && std::strcmp(ci, "true") == 0) testing::UnitTest::GetInstance()->listeners().Append(new SkipsFailUnderCi);
  return true;
}();

}  // namespace

namespace ombrix::test {

int RecordingPlatform::ShowDebugDialog(unsigned line, const std::vector<std::string>& lines) {
  debugLines.push_back(line);
  debugListings.push_back(lines);
  floats.clear();
  // emplace does not overwrite, so for a repeated name the node met first wins. Values are copied
  // because the map is read after the run.
  for (const NamedNode* node = VariableList; node; node = node->next)
    if (node->key == kFloat && node->name) floats.emplace(node->name, *reinterpret_cast<float*>(node->payload));
  return debugAnswer;
}

void RecordingPlatform::DrainEvents() {
  ++drains;
  if (pressStopOnDrain) PressProgressStop();
  // With 3, the first three drains pass and the fourth reports the stop.
  if (stopAfterDrains >= 0 && drains > stopAfterDrains) ReportError("Warning: Program stopped");
}

std::string Script(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

RunResult RunOn(RecordingPlatform& platform, const std::string& text,
                const std::vector<std::string>& arguments) {
  ClearCompiled();
  Platform* const before = SetPlatform(&platform);
  SetScriptArguments(arguments);
  std::string buffer = ToRunText(text);
  RunResult result;
  result.line = RunScript(buffer.data(), &result.message);
  // The platform is not emptied between runs, so a second run on the same one also returns the
  // earlier messages.
  result.messages = platform.messages;
  SetPlatform(before);
  return result;
}

RunResult Run(const std::string& text, const std::vector<std::string>& arguments) {
  RecordingPlatform platform;
  return RunOn(platform, text, arguments);
}

std::vector<std::string> Output(const std::string& text) { return Run(text).messages; }

std::map<std::string, float> FloatsAtEnd(const std::string& text) {
  RecordingPlatform platform;
  RunOn(platform, text + "\r\nDebug");
  return platform.debugLines.empty() ? std::map<std::string, float>{} : platform.floats;
}

float Eval(const std::string& expression, const std::vector<std::string>& setup) {
  std::string text = "FLOAT r\r\n";
  for (const std::string& line : setup) text += line + "\r\n";
  const auto floats = FloatsAtEnd(text + "r = " + expression);
  const auto found = floats.find("r");
  // NaN equals nothing, itself included, so a failed run cannot match an expected value by chance.
  return found == floats.end() ? std::nanf("") : found->second;
}

std::string HandlerName(void (*handler)()) { return InstructionName(handler); }

Compiled Compile(const std::string& text) { return CompileExact(ToRunText(text)); }

Compiled CompileExact(const std::string& text) {
  ClearCompiled();
  ResetRunState();
  // Arguments left by an earlier run would otherwise still be set here.
  SetScriptArguments({});
  std::string buffer = text;
  Compiled result;
  result.ok = CompileScript(buffer.data());
  for (int32_t i = 0; i < CompilePosition; ++i)
    result.instructions.push_back(HandlerName(InstructionTable[i].handler));
  if (ErrorList && ErrorList->name) result.error = ErrorList->name;
  return result;
}

}  // namespace ombrix::test

namespace ombrix::test {

std::string SourceFile(const std::string& path) {
  // Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string.
  std::ifstream file(std::string(OMBRIX_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string TemplateScript() { return SourceFile("tests/scripts/template.txt"); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ombrix-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so it needs a buffer it may change.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a failed removal, which would end the
  // program from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string file = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

}  // namespace ombrix::test
