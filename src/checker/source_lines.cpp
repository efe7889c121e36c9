/*
 * Cuts a script's text into numbered lines, parting code from the names a comment silences, and
 * takes the blanks out of expressions. Tabs are replaced one for one and removed blanks leave the
 * columns of the others unchanged, so warnings can point at the line as shown.
 */
#include "checker/source_lines.h"

#include <cctype>
#include <cstring>

namespace ombrix {

namespace {

constexpr const char* kIgnoreMark = "ombrix: ignore";

std::vector<std::string> IgnoredNames(const std::string& comment) {
  std::vector<std::string> names;
  const size_t mark = comment.find(kIgnoreMark);
  if (mark == std::string::npos) return names;
  std::string name;
  for (size_t i = mark + std::strlen(kIgnoreMark); i <= comment.size(); ++i) {
    // A blank added past the end closes the last name.
    const char c = i < comment.size() ? comment[i] : ' ';
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
      name += c;
    } else if (c == ' ' || c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      break;
    }
  }
  return names;
}

}  // namespace

std::vector<SourceLine> SplitSourceLines(const std::string& text) {
  std::vector<SourceLine> lines;
  size_t start = 0;
  for (unsigned number = 1; start < text.size(); ++number) {
    // Skips the line feed of the break before this line; a text that ends in CR LF therefore gives
    // one more, empty line.
    if (number > 1 && text[start] == '\n') ++start;
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    for (char& c : line)
      if (c == '\t' || c == '\n') c = ' ';
    SourceLine source;
    source.number = number;
    const size_t comment = line.find('\'');
    source.code = line.substr(0, comment);
    if (comment != std::string::npos) source.ignored = IgnoredNames(line.substr(comment + 1));
    lines.push_back(std::move(source));
    start = end + 1;
  }
  return lines;
}

CompactText Compact(const std::string& code, unsigned column) {
  CompactText compact;
  bool inString = false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '"') inString = !inString;
    if (code[i] == ' ' && !inString) continue;
    // With `column` 5, the code a + 1 becomes a+1 with the columns 5, 7 and 9.
    compact.text += code[i];
    compact.columns.push_back(column + static_cast<unsigned>(i));
  }
  return compact;
}

}  // namespace ombrix
