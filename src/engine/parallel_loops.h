// Loops whose passes run on several threads: those pass_independence.h finds,
// reached at their NEXT by the threaded loop.
//
// The first pass of a loop runs on the run's own thread as always. At its
// NEXT the rest are counted; all but the last then run in batches on every
// lane, each lane on its own copy of the table, stacks and the pass's
// variables, and the last pass again on the run's own, so that the loop
// leaves its variables as one thread would. Between batches the run drains
// as its countdown says, seeing the passes so far all done. A pass that
// reports, or that a lane gives up, is run again on the run's own thread,
// with every later one: the run then reports what one thread would.
#pragma once

#include "engine/fusion.h"
#include "platform/platform.h"

namespace ombrix {

// For a run of the threaded loop: finds the loops of the compiled table
// whose passes may run on several threads and routes their NEXT in `code`
// (the step address of every entry) through ArriveAtNext. `labels` are the
// addresses of the run's steps, `passLabels` those of a pass's, `steps` the
// table's steps.
void StartParallelLoops(void* const* labels, void* const* passLabels, const StepId* steps, void** code);

// Forgets the run's loops and the lanes' copies of its variables.
void EndParallelLoops();

enum class NextArrival {
  kOwnStep,    // the NEXT runs as it would without threads
  kBodyStart,  // the passes ran; the pass at the body start, CurrentPosition, runs next
  kStopped,    // a drain reported; the run stops at CurrentPosition
};

// At the NEXT at CurrentPosition, with StackPointer up to date; `countdown`
// is the executor's drain countdown.
NextArrival ArriveAtNext(Platform& platform, unsigned& countdown);

}  // namespace ombrix
