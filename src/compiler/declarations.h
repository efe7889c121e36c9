// Declarations: the lines that start with a type word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

bool IsDeclaration(int32_t code);
void ResetDeclarations();
// Declares the items (text after the type keyword, changed in place).
void CompileDeclaration(char* items, int32_t type);
// The names the items declare: "a[3], b" gives a and b.
std::vector<std::string> DeclaredNames(const char* items);

// Declares one variable holding `value` (GetDefVarSize of the type, in bytes).
void DeclareValue(const std::string& name, int32_t type, const void* value);

}  // namespace ombrix
