// The expression compiler: operands, operators, built-in and FUNCTION calls in
// an expression, left to right.
#pragma once

#include <cstdint>

#include "engine/named_list.h"

namespace ombrix {

// Values the code compiled since the count was last zeroed leaves on the stack;
// statements with a fixed number of arguments check it.
extern int32_t ValueCount;

// Removes the blanks outside string constants, in place, and compiles the text.
void CompileExpression(char* text);

// Compiles the expression level at `cursor` and leaves the cursor on its end;
// false when its brackets do not balance.
bool CompileFormula(char*& cursor);

// The variable, array element 0 or member alias the name at `text` denotes, or
// null. An index compiles to its code and an OpSelectElement.
NamedNode* ResolveVariable(const char* text);

// Appends the push of a "Num param" constant: the number of values before it,
// for the built-ins that take any number.
void PushValueCount(int32_t count);

// A new "Temp Var" node for one instruction's result.
NamedNode* AddTemporary();

}  // namespace ombrix
