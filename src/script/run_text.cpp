/*
 * Prepares a script's text for the run: ToRunText settles the line ends, and RunTextRefusal judges
 * the result, since added carriage returns count toward the length limit.
 */
#include "script/run_text.h"

#include <algorithm>
#include <cstdio>

namespace ombrix {

std::string ToRunText(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks back at the input, so "\n\n" becomes two CR LF pairs and "\r\n" stays as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

std::string RunTextRefusal(const std::string& runText, unsigned& line) {
  char message[96];
  line = 0;
  if (runText.size() > kMaxRunText) {
    std::snprintf(message, sizeof message, "Error: Script too long (%zu characters, at most %zu)", runText.size(),
                  kMaxRunText);
    return message;
  }
  const size_t zero = runText.find('\0');
  if (zero == std::string::npos) return {};
  line = 1 + static_cast<unsigned>(std::count(runText.begin(), runText.begin() + zero, '\n'));
  std::snprintf(message, sizeof message, "[%.4u] Error: NUL byte in the script", line);
  return message;
}

}  // namespace ombrix
