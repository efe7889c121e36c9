/*
 * Keeps the live-run settings in globals that a LiveRunMode sets and its destructor resets, so two
 * must not overlap: the first to end clears both.
 */
#include "engine/run_mode.h"

namespace ombrix {

namespace {
bool live = false;
unsigned reduction = 1;
LiveImageBound bound;
unsigned largest = 1;

// A limit of 0 fits any size.
bool Fits(uint64_t size, uint64_t factor, uint32_t limit) { return !limit || (size + factor - 1) / factor <= limit; }
}  // namespace

bool IsLiveRun() { return live; }

unsigned LiveReductionFor(uint32_t width, uint32_t height) {
  if (!live) return 1;
  // From 1, a width of 5000 bound to 1000 doubles to 8, giving 625.
  unsigned factor = reduction;
  // Reductions round up, so a bound of one pixel is met at the image's size.
  while (factor < (1u << 30) && !(Fits(width, factor, bound.width) && Fits(height, factor, bound.height)))
    factor *= 2;
  if (factor > largest) largest = factor;
  return factor;
}

unsigned LargestLiveReduction() { return largest; }

LiveRunMode::LiveRunMode(unsigned imageReduction, LiveImageBound imageBound) {
  live = true;
  // Zero becomes 1, as Fits divides by the factor.
  reduction = largest = imageReduction ? imageReduction : 1;
  bound = imageBound;
}

LiveRunMode::~LiveRunMode() {
  live = false;
  reduction = largest = 1;
  bound = {};
}

}  // namespace ombrix
