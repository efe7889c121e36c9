#include "runtime_ui/debug_listing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/handlers.h"
#include "engine/values.h"
#include "platform/platform.h"

namespace ombrix {

namespace {
constexpr size_t kMaxLine = 255;
}  // namespace

bool IsHiddenName(const char* name) {
  return !name || std::strncmp(name, "Const", 5) == 0 || std::strncmp(name, "ForNext", 7) == 0 ||
         std::strncmp(name, "Num ", 4) == 0 || std::strncmp(name, "Temp Va", 7) == 0 ||
         std::strchr(name, '.') != nullptr;
}

std::string FormatVariableLine(const NamedNode* node) {
  if (IsHiddenName(node->name)) return {};
  char line[kMaxLine + 1];
  const uint8_t* p = node->payload;
  switch (node->key) {
    case kString: {
      const std::string text(TextOf(node), strnlen(TextOf(node), node->size));
      std::snprintf(line, sizeof line, "string %10s = '%s'", node->name, text.c_str());
      break;
    }
    case kFloat:
      std::snprintf(line, sizeof line, "float  %10s = %g", node->name, ReadNumber(node));
      break;
    case kDevcon: {
      const BitmapInfoHeader* header = HeaderOf(ImageOf(node));
      if (!header) {
        std::snprintf(line, sizeof line, "devcon %10s = empty", node->name);
        break;
      }
      const int res = Truncate(header->biXPelsPerMeter * 0.0254 + 0.5);
      std::snprintf(line, sizeof line, "devcon %10s = x=%d y=%d bit=%d res=%d", node->name,
                    header->biHeight, header->biWidth, header->biBitCount, res);
      break;
    }
    case kRgb:
      std::snprintf(line, sizeof line, "rgb    %10s = r=%3d g=%3d b=%3d", node->name, p[0], p[1], p[2]);
      break;
    case kHbs:
      std::snprintf(line, sizeof line, "hbs    %10s = h=%3d b=%3d s=%3d", node->name, p[0], p[1], p[2]);
      break;
    default: return {};
  }
  return line;
}

std::vector<std::string> VariableLines() {
  std::vector<std::string> lines;
  for (const NamedNode* node = VariableList; node; node = node->next) {
    std::string line = FormatVariableLine(node);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Shows the variables at the Debug statement's line; Stop ends the run.
void OpDebug() {
  const unsigned line = static_cast<unsigned>(CurrentOperand().index);
  Platform& platform = CurrentPlatform();
  platform.SelectScriptLine(line);
  if (platform.ShowDebugDialog(line, VariableLines()) == 2) ReportError("Debug: Program stopped");
}

}  // namespace ombrix
