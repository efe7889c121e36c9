// Writes the instruction reference to standard output, for the build.
#include <cstdio>

#include "engine/instruction_reference.h"

int main() {
  const std::string text = ombrix::InstructionReference();
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
