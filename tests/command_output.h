// Running other programs from the image tests: their output, their success.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ombrix::test {

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Standard output and error of a shell command, without the trailing blanks.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    std::array<char, 4096> buffer;
    while (size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), got);
    pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output;
}

inline bool Succeeds(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

}  // namespace ombrix::test
