/*
 * Keeps the process-wide live flag and image reduction, which a LiveRunMode object sets when
 * constructed and returns to defaults when destroyed.
 */
#include "engine/run_mode.h"

namespace ombrix {

namespace {
bool live = false;
unsigned reduction = 1;
}  // namespace

bool IsLiveRun() { return live; }

unsigned LiveImageReduction() { return live ? reduction : 1; }

LiveRunMode::LiveRunMode(unsigned imageReduction) {
  live = true;
  reduction = imageReduction ? imageReduction : 1;
}

LiveRunMode::~LiveRunMode() {
  live = false;
  reduction = 1;
}

}  // namespace ombrix
