/*
 * Turns the script's variables into the text lines of the debug listing and stops a run to show
 * them. VariableList is walked once to pick the nodes worth listing, each is formatted by its
 * type, and the lines are sorted before they go to the platform's debug dialog. The Debug
 * instruction and other callers stop through the same function.
 */
#include "runtime_ui/debug_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "runtime_ui/runtime_ui_handlers.h"
#include "engine/values.h"
#include "image/image_values.h"
#include "platform/platform.h"
#include "runtime_ui/shown_text.h"

namespace ombrix {

bool IsHiddenName(const char* name) {
  return !name || std::strncmp(name, "Const", 5) == 0 || std::strncmp(name, "ForNext", 7) == 0 ||
         std::strncmp(name, "Num ", 4) == 0 || std::strncmp(name, "Temp Va", 7) == 0 ||
         std::strchr(name, '.') != nullptr;
}

const char* TypeWord(int32_t key) {
  switch (key) {
    case kString: return "string";
    case kFloat: return "float";
    case kDevcon: return "devcon";
    case kRgb: return "rgb";
    case kHbs: return "hbs";
    default: return nullptr;
  }
}

namespace {

// The type word and the name, padded as every line starts.
std::string LinePrefix(const char* typeWord, const std::string& name) {
  char prefix[kMaxShownText + 1];
  // The type is padded on the right to 6 and the name on the left to 10, so short names end in the
  // same column; a longer name pushes the rest along.
  std::snprintf(prefix, sizeof prefix, "%-6s %10s", typeWord, name.c_str());
  return prefix;
}

}  // namespace

// The result points into VariableList, so it must be used before those nodes are released.
std::vector<ListedVariable> ListedVariables() {
  std::vector<ListedVariable> listed;
  for (const NamedNode* node = VariableList; node;) {
    const NamedNode* end = node->next;
    while (SameName(node, end)) end = end->next;
    // Decided on the whole group of equal names: three nodes named t get 0, 1 and 2, a lone one
    // gets -1. The index also counts skipped nodes, so it stays the place in the array.
    const bool array = node->next != end;
    int index = 0;
    for (; node != end; node = node->next, ++index)
      if (!IsHiddenName(node->name) && TypeWord(node->key)) listed.push_back({node, array ? index : -1});
  }
  return listed;
}

std::string ShownName(const ListedVariable& variable) {
  std::string name = variable.node->name;
  if (variable.index >= 0) name += "[" + std::to_string(variable.index) + "]";
  return name;
}

std::string FormatVariableLine(const ListedVariable& variable) {
  const NamedNode* node = variable.node;
  const char* typeWord = TypeWord(node->key);
  // Must come before ShownName, which builds a std::string from the name and cannot take null.
  if (IsHiddenName(node->name) || !typeWord) return {};
  const std::string prefix = LinePrefix(typeWord, ShownName(variable));
  const char* const start = prefix.c_str();
  char line[kMaxShownText + 1];
  const uint8_t* p = node->payload;
  switch (node->key) {
    case kString: {
      const std::string text = StringText(node);
      std::snprintf(line, sizeof line, "%s = '%s'", start, text.c_str());
      break;
    }
    case kFloat:
      std::snprintf(line, sizeof line, "%s = %g", start, ReadNumber(node));
      break;
    case kDevcon: {
      const BitmapInfoHeader* header = HeaderOf(ImageOf(node));
      if (!header) {
        std::snprintf(line, sizeof line, "%s = empty", start);
        break;
      }
      std::snprintf(line, sizeof line, "%s = x=%d y=%d bit=%d res=%d", start, header->biHeight,
                    header->biWidth, header->biBitCount, ResolutionDpi(*header));
      break;
    }
    case kRgb:
      std::snprintf(line, sizeof line, "%s = r=%3d g=%3d b=%3d", start, p[0], p[1], p[2]);
      break;
    // Only kHbs gets here, since TypeWord has turned away the keys it doesn't know.
    default:
      std::snprintf(line, sizeof line, "%s = h=%3d b=%3d s=%3d", start, p[0], p[1], p[2]);
      break;
  }
  return line;
}

std::vector<std::string> VariableLines() {
  struct Entry {
    std::string key;  // the line's start with the array's own name
    int index;
    std::string line;
  };
  std::vector<Entry> entries;
  // The key leaves out the index, which is compared as a number, so t[2] comes before t[10]
  // whatever the padding. TypeWord is not null here because ListedVariables has filtered on it.
  for (const ListedVariable& variable : ListedVariables())
    entries.push_back({LinePrefix(TypeWord(variable.node->key), variable.node->name), variable.index,
                       FormatVariableLine(variable)});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.key, a.index, a.line) < std::tie(b.key, b.index, b.line);
  });
  std::vector<std::string> lines;
  for (Entry& entry : entries) lines.push_back(std::move(entry.line));
  return lines;
}

void StopAtLine(unsigned line) {
  Platform& platform = CurrentPlatform();
  platform.SelectScriptLine(line);
  // A result of 2 is the dialog's Stop, which ends the run through a reported message; after any
  // other result nothing is reported.
  if (platform.ShowDebugDialog(line, VariableLines()) == 2) ReportError("%s", kDebugStoppedMessage);
}

// The compiled instruction carries its script line as the operand's index.
void OpDebug() { StopAtLine(static_cast<unsigned>(CurrentOperand().index)); }

}  // namespace ombrix
