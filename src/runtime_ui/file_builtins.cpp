// FILEFIND and GETFILENAME.
#include <string>

#include "engine/handlers.h"
#include "engine/values.h"
#include "platform/platform.h"
#include "runtime_ui/file_search.h"

namespace ombrix {

namespace {

FileSearch search;  // survives between runs, as the script's loop expects

// The text of a popped STRING value; reports "Error: Argument not string" and
// yields null for anything else.
NamedNode* PopString() {
  NamedNode* value = PopNode();
  if (value->key == kString) return value;
  ReportError("Error: Argument not string");
  return nullptr;
}

std::string TextOfValue(const NamedNode* value) {
  return std::string(TextOf(value), strnlen(TextOf(value), value->size));
}

void PushStringResult(const std::string& text) {
  NamedNode* result = CurrentOperand().node;
  StoreString(result, text.c_str());
  PushNode(result);
}

}  // namespace

// A non-empty pattern starts a search and is emptied in place, so the same call
// executed again continues it; an empty one gives the next name.
void OpFileFind() {
  NamedNode* pattern = PopString();
  std::string found;
  if (pattern) {
    const std::string text = TextOfValue(pattern);
    if (text.empty()) {
      found = search.Next();
    } else {
      found = search.Start(text);
      pattern->payload[0] = '\0';
    }
  }
  PushStringResult(found);
}

// Asks for a file with the open-file dialog; empty on cancel.
void OpGetFileName() {
  const NamedNode* title = PopString();
  PushStringResult(title ? CurrentPlatform().GetOpenFileName(TextOfValue(title)) : std::string());
}

}  // namespace ombrix
