// A script's lines as the compiler reads them, with what the checker needs
// besides: where each character stands on the line as the user sees it, and
// the warnings the line's comment silences.
#pragma once

#include <string>
#include <vector>

namespace ombrix {

struct SourceLine {
  unsigned number = 0;
  std::string code;  // up to the first apostrophe; tabs are blanks
  std::vector<std::string> ignored;  // the names of `' ombrix: ignore NAME, ...`
};

// The text as Run hands it over: lines end at a carriage return, a line feed
// after one belongs to the line break.
std::vector<SourceLine> SplitSourceLines(const std::string& text);

// An expression's text without its blanks outside double quotes, as the
// compiler reads it, and the column (from 1) of each character left.
struct CompactText {
  std::string text;
  std::vector<unsigned> columns;
};

// `code` starts at `column` of its line.
CompactText Compact(const std::string& code, unsigned column);

}  // namespace ombrix
