// DSPMES and DSPWHILE.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/handlers.h"
#include "engine/values.h"
#include "platform/platform.h"
#include "runtime_ui/progress.h"

namespace ombrix {

namespace {
constexpr size_t kMaxMessage = 255;
}  // namespace

// Pops the argument count N, then joins the N values below it (texts as they
// are, numbers with "%g") into one message. Arguments the stack does not hold
// read as zero FLOATs, as failed pops do.
void OpDspMes() {
  const int32_t count = Truncate(PopNumber());
  StackWord* base = ValuesBase();
  const size_t available = static_cast<size_t>(StackPointer - base);
  size_t used = count > 0 ? static_cast<size_t>(count) : 0;
  std::string text;
  if (used > available) {
    ReportStackUnderflow();
    text.assign(std::min(used - available, kMaxMessage), '0');
    used = available;
  }
  StackPointer -= used;
  for (size_t i = 0; i < used; ++i) {
    const auto* value = reinterpret_cast<const NamedNode*>(StackPointer[i]);
    if (value->key == kString) {
      text.append(TextOf(value), strnlen(TextOf(value), value->size));
    } else {
      char number[32];
      std::snprintf(number, sizeof number, "%g", ReadNumber(value));
      text += number;
    }
  }
  if (text.size() > kMaxMessage) text.resize(kMaxMessage);
  CurrentPlatform().ShowMessage(text);
}

// Pops the percent and the text; as a function it pushes the stop flag.
void OpDspWhile() {
  const int32_t percent = Truncate(PopNumber());
  const NamedNode* text = PopNode();
  int stop;
  if (text->key == kString) {
    stop = UpdateProgress(std::string(TextOf(text), strnlen(TextOf(text), text->size)), percent);
  } else {
    ReportError("Error: Argument not string");
    stop = 0;
  }
  if (NamedNode* result = CurrentOperand().node) {
    StoreFloat(result, stop);
    PushNode(result);
  }
}

}  // namespace ombrix
