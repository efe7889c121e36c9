/*
 * Checks a pattern for output names and fills it in for an input. Both tasks go through Walk,
 * which cuts the pattern into literal text and brace fields, so that the check and the expansion
 * split it alike. OutputName ignores Walk's result and takes any field but name for the extension,
 * so the pattern must have passed NamePatternError first.
 */
#include "batch/name_pattern.h"

#include <filesystem>

namespace ombrix {

namespace {

struct Parts {
  std::string name, ext;
};

Parts PartsOf(const std::string& input) {
  const std::filesystem::path file = std::filesystem::path(input).filename();
  std::string ext = file.extension().string();
  // extension() includes the full stop, which the pattern supplies itself. A name such as .profile
  // has no extension for std::filesystem and stays whole as the stem.
  if (!ext.empty()) ext.erase(0, 1);
  return {file.stem().string(), ext};
}

// Calls `literal` for the text between placeholders and `field` for each
// placeholder's name; false at the first "{" without its "}".
template <typename Literal, typename Field>
bool Walk(const std::string& pattern, Literal literal, Field field) {
  size_t at = 0;
  while (at < pattern.size()) {
    const size_t open = pattern.find('{', at);
    // The literal is empty when a field opens the pattern or follows another directly.
    literal(pattern.substr(at, open == std::string::npos ? std::string::npos : open - at));
    if (open == std::string::npos) break;
    const size_t close = pattern.find('}', open);
    if (close == std::string::npos) return false;
    field(pattern.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return true;
}

}  // namespace

std::string NamePatternError(const std::string& pattern) {
  std::string unknown;
  const bool closed = Walk(
      pattern, [](const std::string&) {},
      [&](const std::string& field) {
        if (unknown.empty() && field != "name" && field != "ext") unknown = field;
      });
  if (!closed) return "the name pattern '" + pattern + "' has a '{' without its '}'";
  if (!unknown.empty())
    return "the name pattern '" + pattern + "' has {" + unknown + "}; it knows {name} and {ext}";
  if (pattern.find('/') != std::string::npos)
    return "the name pattern '" + pattern + "' is a file name, without '/'";
  if (pattern.empty() || pattern == "." || pattern == "..")
    return "the name pattern '" + pattern + "' names no file";
  return "";
}

std::string OutputName(const std::string& pattern, const std::string& input) {
  const Parts parts = PartsOf(input);
  std::string name;
  Walk(
      pattern, [&](const std::string& text) { name += text; },
      [&](const std::string& field) {
        if (field == "name") {
          name += parts.name;
        } else if (parts.ext.empty()) {
          // Just a full stop right before the field goes: "photo" under "{name}_{ext}" stays
          // "photo_".
          if (!name.empty() && name.back() == '.') name.pop_back();
        } else {
          name += parts.ext;
        }
      });
  return name;
}

}  // namespace ombrix
