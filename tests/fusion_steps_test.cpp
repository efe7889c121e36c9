// The step table chosen for fixed scripts: fused and plain runs agreeing is
// also true when nothing fuses, so a pattern that stops matching must fail
// here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/statements.h"
#include "engine/fusion.h"
#include "engine/run_state.h"
#include "engine/step_names.h"
#include "script/run_text.h"
#include "test_support.h"

namespace ombrix {
namespace {

// Compiles the script and builds its step table without running it, then returns the name of each
// step. The compiler's state is global, so it is cleared before and after, and the arguments are
// emptied at the end.
std::multiset<std::string> StepsOf(const std::string& script, bool fuse) {
  test::ClearCompiled();
  ResetRunState();
  SetScriptArguments({"script.bas", "in.bmp", "out.bmp"});
  std::string text = ToRunText(script);
  EXPECT_TRUE(CompileScript(text.data())) << (ErrorList && ErrorList->name ? ErrorList->name : "");
  // Static because they are sized for the largest program. Each call reuses them, so only the
  // first CompilePosition entries belong to the current script.
  static StepId steps[kInstructionCapacity];
  static BinaryCompute computes[kInstructionCapacity];
  BuildStepTable(steps, computes, CompilePosition, fuse);
  std::multiset<std::string> names;
  for (int32_t i = 0; i < CompilePosition; ++i) names.insert(StepName(steps[i]));
  test::ClearCompiled();
  SetScriptArguments({});
  return names;
}

struct Case {
  const char* name;
  std::string script;
  std::vector<std::string> steps;  // each taken at least once
};

TEST(FusionStepsTest, FixedScriptsTakeTheirFusedSteps) {
  // Each list is a lower bound: other steps may appear as well. In s=s+(w*v), for example, a
  // product feeds a sum, and MulAdd must be among the steps.
  const Case cases[] = {
      {"the blur: wrapped neighbours summed by colour member, the pixel written, the loops",
       test::SourceFile("bench/scripts/blur.bas"),
       {"GetPixelAtModFloat", "Add.PushPushAssign.FBF", "SetPixelFloat", "ForNextFloat"}},
      {"the negative: pixels at the loop variables", test::SourceFile("bench/scripts/negative.bas"),
       {"GetPixelAssignFloat", "SetPixelFloat", "ForNextFloat"}},
      {"the sepia's weighted sums of colour members", test::SourceFile("bench/scripts/sepia.bas"),
       {"MulAddMember", "GetPixelAssignFloat", "SetPixelFloat"}},
      {"a weighted sum of numbers", "FLOAT s,w,v\r\ns=s+(w*v)\r\n", {"MulAdd"}},
      {"a call with one parameter", "FLOAT a,x\r\na=Twice(2)\r\nRETURN\r\nFUNCTION Twice(x)\r\nRETURN x*2\r\n",
       {"CallOne"}},
  };
  for (const Case& c : cases) {
    const std::multiset<std::string> fused = StepsOf(c.script, true);
    for (const std::string& step : c.steps) EXPECT_TRUE(fused.count(step)) << c.name << ": no " << step;
    // rfind with position 0 tests the start of the name: every step of the plain table must begin
    // with "Op", so a fused step appearing there fails.
    for (const std::string& name : StepsOf(c.script, false))
      EXPECT_EQ(name.rfind("Op", 0), 0u) << c.name << ": " << name << " without fusion";
  }
}

TEST(FusionStepsTest, EveryStepHasAName) {
  std::set<std::string> names;
  for (size_t step = 0; step < kStepCount; ++step) names.insert(StepName(static_cast<StepId>(step)));
  // The set drops duplicates, so a full count means that no two steps share a name. A single "?"
  // would still pass this, hence the next check.
  EXPECT_EQ(names.size(), kStepCount);
  EXPECT_EQ(names.count("?"), 0u);
}

}  // namespace
}  // namespace ombrix
