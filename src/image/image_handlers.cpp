/*
 * Hands the engine the image values, the opcode handlers and the fused pixel steps.
 */
#include "image/image_handlers.h"

#include "engine/builtin_steps.h"
#include "engine/instructions.h"
#include "image/image_values.h"

namespace ombrix {

namespace {

// The instruction list expands to one opcode and handler pair per image instruction; the kNoOpcode
// row closes the table.
const InstructionHandler kImageHandlers[] = {
#define OMBRIX_IMAGE_HANDLER(name, operand, effect, summary) {Opcode::k##name, Op##name},
    OMBRIX_IMAGE_INSTRUCTIONS(OMBRIX_IMAGE_HANDLER)
#undef OMBRIX_IMAGE_HANDLER
    {kNoOpcode, nullptr},
};

}  // namespace

void RegisterImageHandlers() {
  InstallImageValues();
  RegisterHandlers(kImageHandlers);
  RegisterPixelSteps({FusedGetPixel, FusedSetPixel});
}

}  // namespace ombrix
