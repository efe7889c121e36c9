// ombrix-run --batch: the script once for each file, as separate runs of this
// program, several at a time.
#pragma once

#include "cli/options.h"

namespace ombrix {

// Runs the batch the options describe; the exit status: 0 when every file
// succeeded, 1 when any failed or the batch was stopped, 2 when it could not
// start (a plan that would overwrite an input, an output folder that cannot
// be made).
int RunBatch(const RunOptions& options);

}  // namespace ombrix
