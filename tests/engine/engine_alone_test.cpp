// The engine linked with nothing above it: it runs a table emitted by hand,
// and the instructions of the libraries above are empty until they register.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/builtin_steps.h"
#include "engine/disassembler.h"
#include "engine/executor.h"
#include "engine/instructions.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"
#include "platform/platform.h"

namespace ombrix {
namespace {

// Runs the engine against a platform whose calls do nothing or report failure, so no window,
// clipboard or dialog is needed. One test builds operand nodes in the shared VariableList, emits
// instructions that refer to them, executes the table and reads the result back from the target
// node. The other looks only at the handler table and the pixel steps, without running anything.
class QuietPlatform : public Platform {
 public:
  void ShowMessage(const std::string&) override {}
  void DrainEvents() override {}
  void WaitForEvents() override {}
  bool OpenProgressDialog(void (*)()) override { return false; }
  void CloseProgressDialog() override {}
  void SetProgressElapsed(const std::string&) override {}
  void SetProgressText(const std::string&) override {}
  void DrawProgressBar(unsigned, bool) override {}
  int ShowDebugDialog(unsigned, const std::vector<std::string>&) override { return 1; }
  void SelectScriptLine(unsigned) override {}
  PreviewWindow* ShowPreview(PreviewWindow*, const ImageRecord&, const std::string&, int, int, int, int) override {
    return nullptr;
  }
  void DestroyPreview(PreviewWindow*) override {}
  bool HasClipboard() const override { return false; }
  bool TakeClipboardImage(std::vector<uint8_t>&) override { return false; }
  bool CopyClipboardImage(std::vector<uint8_t>&) override { return false; }
  bool PutClipboardImage(const uint8_t*, size_t) override { return false; }
  std::string GetOpenFileName(const std::string&) override { return {}; }
  void RequestClose() override {}
};

// The node goes into the global VariableList, so the test that calls this has to empty that list
// again. Passing the name through "%s" keeps a percent sign in it from being read as a format.
NamedNode* Float(const char* name, float value) {
  return AddNode(VariableList, kFloat, &value, sizeof value, "%s", name);
}

// The node must hold a float payload, since its type is not checked here.
float FloatOf(const NamedNode* node) {
  float value;
  std::memcpy(&value, node->payload, sizeof value);
  return value;
}

TEST(EngineAloneTest, RunsAndListsAHandEmittedTable) {
  QuietPlatform platform;
  Platform* const before = SetPlatform(&platform);
  ResetRunState();
  NamedNode* sum = Float("sum", 0);
  // The two pushes leave 2 and 3 on the stack; kAdd takes both and writes 5 into the payload of
  // sum.
  EmitInstruction(Opcode::kPushOperand, Float("two", 2));
  EmitInstruction(Opcode::kPushOperand, Float("three", 3));
  EmitInstruction(Opcode::kAdd, sum);
  EmitProgramEnd();
  ExecuteProgram();
  ASSERT_NE(ErrorList, nullptr);
  EXPECT_STREQ(ErrorList->name, kEndMessage);
  EXPECT_EQ(FloatOf(sum), 5.0f);
  EXPECT_NE(DisassembleTable().find("OpAdd"), std::string::npos);
  ClearList(ErrorList);
  // The payload is freed first, because the pointer to it is lost once the head node is removed.
  while (VariableList) {
    std::free(VariableList->payload);
    RemoveHead(VariableList);
  }
  // The platform is a local of this test, so the earlier one must be back before it goes out of
  // scope.
  SetPlatform(before);
}

TEST(EngineAloneTest, TheInstructionsOfTheLibrariesAboveWaitForTheirRegistration) {
// Expands to one check per listed instruction, and #name tells which one failed.
#define OMBRIX_EXPECT_EMPTY(name, operand, effect, summary) \
  EXPECT_EQ(HandlerOf(Opcode::k##name), nullptr) << #name;
  OMBRIX_REGISTERED_INSTRUCTIONS(OMBRIX_EXPECT_EMPTY)
#undef OMBRIX_EXPECT_EMPTY
  EXPECT_NE(HandlerOf(Opcode::kAdd), nullptr);
  // The fused pixel steps leave the work to the handlers.
  NamedNode node{};
  EXPECT_FALSE(RegisteredPixelSteps.getPixel(&node, 0, 0, &node, &node));
  EXPECT_FALSE(RegisteredPixelSteps.setPixel(&node, 0, 0, &node));
}

}  // namespace
}  // namespace ombrix
