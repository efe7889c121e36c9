// FILEFIND and GETFILENAME.
#include <map>
#include <string>

#include "engine/arguments.h"
#include "runtime_ui/runtime_ui_handlers.h"
#include "engine/run_mode.h"
#include "image/run_stop.h"
#include "platform/platform.h"
#include "runtime_ui/file_search.h"

namespace ombrix {

namespace {

FileSearch search;  // survives between runs, as the script's loop expects
// A live run finds only the first match, in a search of its own that leaves
// the one above as it was.
FileSearch liveSearch;

// The last name each title's dialog gave in a normal run, for live runs to use.
std::map<std::string, std::string> chosenNames;

std::string AskForName(const std::string& title) {
  std::string name = CurrentPlatform().GetOpenFileName(title);
  chosenNames[title] = name;
  return name;
}

std::string ChosenName(const std::string& title) {
  const auto chosen = chosenNames.find(title);
  if (chosen != chosenNames.end()) return chosen->second;
  ReportError("Live mode: no file chosen for '%s' yet; Run the script to choose one", title.c_str());
  return std::string();
}

}  // namespace

// A non-empty pattern starts a search and is emptied in place, so the same call
// executed again continues it; an empty one gives the next name.
void OpFileFind() {
  NamedNode* pattern = PopString();
  std::string found;
  if (pattern && pattern->textCut) {
    ReportError("%s", kNameTooLongMessage);
  } else if (pattern) {
    const std::string text = StringText(pattern);
    if (text.empty()) {
      if (!IsLiveRun()) found = search.Next();
    } else {
      found = (IsLiveRun() ? liveSearch : search).Start(text, RunStopCheck{});
      pattern->payload[0] = '\0';
    }
  }
  PushFileName(found);
}

// Asks for a file with the open-file dialog; empty on cancel. A live run opens
// no dialog and takes the name the last normal run chose, or stops when it
// has none.
void OpGetFileName() {
  std::string title;
  std::string name;
  if (PopText(title)) name = IsLiveRun() ? ChosenName(title) : AskForName(title);
  PushFileName(name);
}

}  // namespace ombrix
