// The handlers of the engine's instructions, declared from the instruction
// list; the libraries above declare theirs with the same macro. A
// handler works on the run state (run_state.h); its instruction's row in
// instruction_list.h says what it takes and leaves.
#pragma once

#include "engine/instruction_list.h"

namespace ombrix {

#define OMBRIX_DECLARE_HANDLER(name, operand, effect, summary) void Op##name();
OMBRIX_ENGINE_INSTRUCTIONS(OMBRIX_DECLARE_HANDLER)

}  // namespace ombrix
