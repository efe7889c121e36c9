// One pass over a script's lines, statement by statement as the compiler
// takes them: the warnings a line shows by itself, and the facts about names
// that the whole script decides.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checker/script_checker.h"
#include "checker/source_lines.h"
#include "checker/text_lengths.h"

namespace ombrix {

struct NameUse {
  std::string name;
  unsigned line, column;
  int function;  // the FUNCTION whose body holds the line, -1 for the main part
};

struct CallUse {
  NameUse use;
  std::vector<Length> arguments;
};

struct FunctionDefinition {
  std::string name;
  unsigned line, column;
  std::vector<std::string> parameters;
};

struct JoinedText {
  unsigned line, column;
  Length length;
};

struct ScriptFacts {
  std::vector<Warning> warnings;
  std::vector<NameUse> reads, assignments;
  std::vector<NameUse> parameterAssignments;  // one per parameter at its FUNCTION line
  std::vector<CallUse> calls;
  std::vector<FunctionDefinition> functions;
  std::set<std::string> givenFromOutside;  // predefined variables and PARAMs
  std::map<std::string, int32_t> types;
  std::vector<JoinedText> joinedTexts;
  TextLengths lengths;
};

ScriptFacts WalkScript(const std::vector<SourceLine>& lines);

}  // namespace ombrix
