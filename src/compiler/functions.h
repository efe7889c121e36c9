// FUNCTION, RETURN, EXIT and calls of the script's own FUNCTIONs.
#pragma once

#include <string>

namespace ombrix {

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

}  // namespace ombrix
