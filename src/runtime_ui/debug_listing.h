// The lines of the debug listing: one per user variable, an array's elements
// with their index.
#pragma once

#include <string>
#include <vector>

#include "engine/named_list.h"

namespace ombrix {

// Names the compiler and the run make for themselves (constants, FOR holders,
// DSPMES counts, temporaries, member aliases) are left out.
bool IsHiddenName(const char* name);

// The type word a listing shows for a value's key ("float"); null for keys
// that are not listed.
const char* TypeWord(int32_t key);

// A listed variable; `index` is its place in its array (the consecutive
// nodes that share its name, element 0 newest), -1 when it stands alone.
struct ListedVariable {
  const NamedNode* node;
  int index;
};

// Every listed variable, in the order of VariableList (newest first).
std::vector<ListedVariable> ListedVariables();

// The name a listing shows: `t[3]` for an element, the name otherwise.
std::string ShownName(const ListedVariable& variable);

// The line of one variable, or empty when it is not listed.
std::string FormatVariableLine(const ListedVariable& variable);

// Every listed line, sorted by its bytes but with the elements of an array
// kept together in index order.
std::vector<std::string> VariableLines();

// Stops the run at script line `line` as the Debug statement does: selects the
// line and shows the variables; Stop ends the run with "Debug: Program
// stopped".
void StopAtLine(unsigned line);

}  // namespace ombrix
