// The one-pass compiler from script text to the instruction table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/named_list.h"

namespace ombrix {

// Values the code compiled since the count was last zeroed leaves on the stack;
// statements with a fixed number of arguments check it.
extern int32_t ValueCount;

// Compiles the zero-terminated, writable script text (tabs and line feeds are
// turned into blanks in place). 1 when every line compiled, 0 when a line
// reported an error.
int CompileScript(char* text);

// Every name the script declares or defines, wherever it stands in the text:
// the words added to the language give way to them (ScriptNamesInEffect).
// Tabs and line feeds of the text become blanks.
std::vector<std::string> ScriptNamesOf(char* text);

// Removes the blanks at both ends, in place; the first character stays.
void TrimBlanks(char* text);

// Removes the blanks outside string constants, in place, and compiles the text.
void CompileExpression(char* text);

// Compiles the expression level at `cursor` and leaves the cursor on its end;
// false when its brackets do not balance.
bool CompileFormula(char*& cursor);

// The variable, array element 0 or member alias the name at `text` denotes, or
// null. An index compiles to its code and an OpSelectElement.
NamedNode* ResolveVariable(const char* text);

// Where the level starting at `text` ends: the first ")" or "]" outside nested
// brackets, or the end of the text.
const char* FindFormulaEnd(const char* text, bool& balanced);

// The number at `cursor` (as atof reads it, rounded to single precision); the
// cursor is left on the last digit or full stop.
float ParseNumber(char*& cursor);

// Declarations
bool IsDeclaration(int32_t code);
void ResetDeclarations();
// Declares the items (text after the type keyword, changed in place).
void CompileDeclaration(char* items, int32_t type);
// The names the items declare: "a[3], b" gives a and b.
std::vector<std::string> DeclaredNames(const char* items);

// Declares one variable holding `value` (GetDefVarSize of the type, in bytes).
void DeclareValue(const std::string& name, int32_t type, const void* value);

// PARAM lines (parameters.h)
void ResetParameters();
void CompileParameter(char* afterKeyword);
// The name a PARAM line declares, or empty.
std::string ParameterName(const char* afterKeyword);

// Blocks
void CompileIf(char* condition);
void CompileElse();
void CompileEndif();
void CompileFor(char* text);
void CompileNext(char* text);
// Reports "IF senza Endif" when an IF or ELSE is still open.
void CheckBlocksClosed();

// Functions and calls
void CompileFunction(char* text);
void CompileReturn(char* text);
void CompileExit();
void CompileCallStatement(char* line);
// The name a call or FUNCTION line gives: the text up to the first "(", and of
// that the part before the first blank.
std::string CallName(const char* text);
// A call inside an expression: `name` up to `nameEnd`, `arguments` on its "("
// or null. The cursor is left on the call's last character.
void CompileCall(const char* name, const char* nameEnd, char*& cursor, bool hasArguments);
void LinkCalls();

// Appends the push of a "Num param" constant: the number of values before it,
// for the built-ins that take any number.
void PushValueCount(int32_t count);

// A new "Temp Var" node for one instruction's result.
NamedNode* AddTemporary();

}  // namespace ombrix
