// The executor's loop without a hook: threaded over the step table that
// fusion.h describes, built for the compiled table when the loop starts.
#pragma once

#include "platform/platform.h"

namespace ombrix {

// Runs from CurrentPosition until a message is reported, as ExecuteProgram
// describes; CurrentPosition and StackPointer are left where the run stopped.
void RunThreaded(Platform& platform);

}  // namespace ombrix
