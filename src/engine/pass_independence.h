// Which FOR loops of the compiled table have passes that may run in any
// order, each on a thread of its own, with the results of one after another.
//
// A loop qualifies when, read from the table, its passes cannot see each
// other: the instructions a pass runs (its body and the FUNCTIONs it calls)
// only compute, read variables and images and write pixels; every variable
// they write is written in each pass before it is read there; the images
// they read are not written; and each pixel written lies at the pass's own
// coordinates, with the loop variable as its column or line. What the table
// cannot tell (whether the written images are other than the read ones, and
// the values the loop variable takes) is for the run to check when the loop
// starts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/run_state.h"

namespace ombrix {

struct IndependentLoop {
  int32_t bodyStart = 0;  // the first instruction of a pass
  // The NEXT: P step, P v, OpAdd v, P limit, OpLessEqual, OpJumpIfTrue.
  int32_t next = 0;
  NamedNode* variable = nullptr;
  // Every node a pass writes, the loop variable and the member aliases of
  // such variables: each thread has its own copy.
  std::vector<NamedNode*> ownNodes;
  std::vector<NamedNode*> writtenImages;  // SETPIXEL's and SETPIXELVAL's images
  std::vector<NamedNode*> readImages;     // the images the pixel reads take
  bool variableIsColumn = false;          // some write takes it as x
  bool variableIsLine = false;            // some write takes it as y, another x
  std::vector<int32_t> region;            // every instruction a pass may run, in order
};

// The qualifying loops of the table's first `count` instructions.
std::vector<IndependentLoop> FindIndependentLoops(const Instruction* table, int32_t count);

}  // namespace ombrix
