// The reference of the instructions, made from the instruction list: what
// --dump-table names, with each instruction's operand, stack effect and
// summary. The build writes it as instructions.md beside the language
// reference.
#pragma once

#include <string>

namespace ombrix {

std::string InstructionReference();

}  // namespace ombrix
