// The handlers of the host built-ins (instruction_list.h), which the engine
// gets by registration only.
#pragma once

#include "engine/handlers.h"

namespace ombrix {

OMBRIX_HOST_INSTRUCTIONS(OMBRIX_DECLARE_HANDLER)

// Hands the handlers to the engine; once at start-up, before anything
// compiles.
void RegisterRuntimeUiHandlers();

}  // namespace ombrix
