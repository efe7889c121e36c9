// FILEFIND and GETFILENAME.
#include <string>

#include "engine/arguments.h"
#include "engine/handlers.h"
#include "platform/platform.h"
#include "runtime_ui/file_search.h"

namespace ombrix {

namespace {

FileSearch search;  // survives between runs, as the script's loop expects

}  // namespace

// A non-empty pattern starts a search and is emptied in place, so the same call
// executed again continues it; an empty one gives the next name.
void OpFileFind() {
  NamedNode* pattern = PopString();
  std::string found;
  if (pattern) {
    const std::string text = StringText(pattern);
    if (text.empty()) {
      found = search.Next();
    } else {
      found = search.Start(text);
      pattern->payload[0] = '\0';
    }
  }
  PushText(found);
}

// Asks for a file with the open-file dialog; empty on cancel.
void OpGetFileName() {
  std::string title;
  PushText(PopText(title) ? CurrentPlatform().GetOpenFileName(title) : std::string());
}

}  // namespace ombrix
