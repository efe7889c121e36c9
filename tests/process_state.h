// The run state lives in globals for the whole process; tests that run one
// after the other put it back as a fresh process has it.
#pragma once

namespace ombrix::test {

// Empties the lists a compile or a run fills (variables with their blocks,
// messages, loops, blocks, functions, calls).
void ClearCompiled();

// No run under way and no EXIT pending, no instruction hook, empty lists,
// positions and stacks at their start, no script arguments, the progress
// dialog closed with its stop flag clear. The platform in use stays.
void ResetProcessState();

}  // namespace ombrix::test
