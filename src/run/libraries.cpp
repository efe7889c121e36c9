/*
 * Registers the image library's handlers, then those of the run-time built-ins.
 */
#include "run/libraries.h"

#include "image/image_handlers.h"
#include "runtime_ui/runtime_ui_handlers.h"

namespace ombrix {

void RegisterLibraries() {
  RegisterImageHandlers();
  RegisterRuntimeUiHandlers();
}

}  // namespace ombrix
