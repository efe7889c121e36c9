// The handlers of the image instructions (instruction_list.h) and the fused
// pixel steps beside them, which the engine gets by registration only.
#pragma once

#include <cstdint>

#include "engine/handlers.h"
#include "engine/named_list.h"

namespace ombrix {

OMBRIX_IMAGE_INSTRUCTIONS(OMBRIX_DECLARE_HANDLER)

// The fused steps of GETPIXEL and SETPIXEL (engine/builtin_steps.h).
bool FusedGetPixel(const NamedNode* image, uint32_t x, uint32_t y, NamedNode* result, NamedNode* target);
bool FusedSetPixel(const NamedNode* image, uint32_t x, uint32_t y, const NamedNode* colour);

// Hands the handlers and the pixel steps to the engine; once at start-up,
// before anything compiles.
void RegisterImageHandlers();

}  // namespace ombrix
