// The lines of the debug listing: one per user variable.
#pragma once

#include <string>
#include <vector>

#include "engine/named_list.h"

namespace ombrix {

// Names the compiler and the run make for themselves (constants, FOR holders,
// DSPMES counts, temporaries, member aliases) are left out.
bool IsHiddenName(const char* name);

// The line of one variable, or empty when it is not listed.
std::string FormatVariableLine(const NamedNode* node);

// Every listed line, in the order of VariableList (newest first).
std::vector<std::string> VariableLines();

}  // namespace ombrix
