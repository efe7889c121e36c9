// Where the libraries above the engine hand it their handlers (the image
// library its instructions and fused pixel steps, the run-time built-ins
// theirs). Every program, test and fuzz harness calls this once at start-up,
// before anything compiles; calling it again changes nothing.
#pragma once

namespace ombrix {

void RegisterLibraries();

}  // namespace ombrix
