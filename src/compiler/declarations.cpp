// FLOAT, STRING, DEVCON, RGB and HBS lines: each item declares a variable, or
// an array of them.
#include "compiler/declarations.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/keywords.h"
#include "compiler/script_lines.h"
#include "compiler/variable_index.h"
#include "engine/run_state.h"

namespace ombrix {

namespace {

// Declarations make one node per element; this bounds what a script can ask
// for before memory, and the name searches, give out.
constexpr long kMaxDeclaredValues = 1000000;
long declaredValues = 0;

// Reads the element count after "[" (blanks skipped, up to the first non-digit).
long ElementCount(const char* afterBracket) {
  while (*afterBracket == ' ') ++afterBracket;
  long count = 0;
  for (; *afterBracket >= '0' && *afterBracket <= '9'; ++afterBracket) {
    count = count * 10 + (*afterBracket - '0');
    if (count > kMaxDeclaredValues) return kMaxDeclaredValues + 1;
  }
  return count;
}

// Cuts the item to its name, in place, and gives its element count; an empty
// item counts none.
long SplitItem(char* item) {
  TrimBlanks(item);
  if (!*item) return 0;
  long count = 1;
  if (char* bracket = std::strchr(item, '[')) {
    count = ElementCount(bracket + 1);
    *bracket = '\0';
    TrimBlanks(item);
  }
  return count;
}

// Adds `count` variables of the name: an array when there are several.
void Declare(const char* name, int32_t type, long count, const void* value) {
  if (declaredValues + count > kMaxDeclaredValues) {
    ReportError("[%.4u] Error: Out of array space", LineNumber);
    return;
  }
  declaredValues += count;
  const size_t size = GetDefVarSize(type);
  for (long i = 0; i < count; ++i) IndexVariable(AddNode(VariableList, type, value, size, "%s", name));
}

void DeclareItem(char* item, int32_t type) {
  const long count = SplitItem(item);
  if (count >= 1) Declare(item, type, count, nullptr);
}

template <typename EachItem>
void ForEachItem(char* items, EachItem each) {
  for (char* item = items; item;) {
    char* comma = std::strchr(item, ',');
    if (comma) *comma = '\0';
    each(item);
    item = comma ? comma + 1 : nullptr;
  }
}

}  // namespace

bool IsDeclaration(int32_t code) { return (code & 0xFF00) == kAnyDeclaration; }

void ResetDeclarations() { declaredValues = 0; }

void CompileDeclaration(char* items, int32_t type) {
  ForEachItem(items, [type](char* item) { DeclareItem(item, type); });
}

void DeclareValue(const std::string& name, int32_t type, const void* value) {
  Declare(name.c_str(), type, 1, value);
}

std::vector<std::string> DeclaredNames(const char* items) {
  std::string copy = items;
  std::vector<std::string> names;
  ForEachItem(copy.data(), [&names](char* item) {
    if (SplitItem(item) >= 1) names.emplace_back(item);
  });
  return names;
}

}  // namespace ombrix
