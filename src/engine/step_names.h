// The names of the steps of the step table (fusion.h), for tests and for
// looking at what a table became: "OpAdd" for a plain step, "MulAdd" for a
// fused one, "Add.PushPush" for an operator's form, "Add.PushPushAssign.FFB"
// for a typed variant, "Foreign" for a routine that is no instruction.
#pragma once

#include <string>

#include "engine/fusion.h"

namespace ombrix {

std::string StepName(StepId step);

}  // namespace ombrix
