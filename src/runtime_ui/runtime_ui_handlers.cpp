/*
 * Expands the host instruction list into a table of opcodes and handlers, ended by a kNoOpcode
 * entry, and registers it with the engine.
 */
#include "runtime_ui/runtime_ui_handlers.h"

#include "engine/instructions.h"

namespace ombrix {

namespace {

const InstructionHandler kRuntimeUiHandlers[] = {
#define OMBRIX_HOST_HANDLER(name, operand, effect, summary) {Opcode::k##name, Op##name},
    OMBRIX_HOST_INSTRUCTIONS(OMBRIX_HOST_HANDLER)
#undef OMBRIX_HOST_HANDLER
    {kNoOpcode, nullptr},
};

}  // namespace

void RegisterRuntimeUiHandlers() { RegisterHandlers(kRuntimeUiHandlers); }

}  // namespace ombrix
