// Writes the fuzz dictionary of fuzz_script: every word of the keyword table,
// then the syntax entries of the file given.
// Usage: script_dictionary SYNTAX_DICT OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>

#include "compiler/keywords.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: script_dictionary SYNTAX_DICT OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream syntax(argv[1], std::ios::binary);
  std::ofstream out(argv[2], std::ios::binary);
  if (!syntax || !out) {
    std::fprintf(stderr, "script_dictionary: cannot open '%s' or '%s'\n", argv[1], argv[2]);
    return 1;
  }
  out << "# Words of the script language, for fuzz_script (written by the build).\n";
  for (const ombrix::Keyword* k = ombrix::KeywordTable; k->code; ++k) out << '"' << k->name << "\"\n";
  out << syntax.rdbuf();
  out.close();
  return out ? 0 : 1;
}
