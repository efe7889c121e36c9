// DSPMES and DSPWHILE.
#include <string>

#include "engine/arguments.h"
#include "engine/named_list.h"
#include "runtime_ui/runtime_ui_handlers.h"
#include "platform/platform.h"
#include "runtime_ui/progress.h"
#include "runtime_ui/shown_text.h"

namespace ombrix {

void OpDspMes() { CurrentPlatform().ShowScriptMessage(PopJoinedValues(kMaxShownText)); }

// Pops the percent and the text; as a function it pushes the stop flag. A
// script that never looks at the flag is stopped at its next DSPWHILE
// statement, as Esc would stop it.
void OpDspWhile() {
  const int32_t percent = PopInteger();
  std::string text;
  const int stop = PopText(text) ? UpdateProgress(text, percent) : 0;
  if (CurrentOperand().node) {
    PushNumber(stop);
    SeeProgressStop();
  } else if (stop && ProgressStopUnseen()) {
    ReportError("%s", kStoppedMessage);
  }
}

}  // namespace ombrix
