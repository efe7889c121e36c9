// The checker: what a script does that compiles and runs but rarely means
// what it shows, found without running it.
#pragma once

#include <string>
#include <vector>

#include "checker/warning_kinds.h"

namespace ombrix {

struct Warning {
  unsigned line;
  unsigned column;  // from 1, on the line as shown
  WarningId id;
  std::string text;
};

// The warnings of `text` (as Run hands it over: CR LF line ends), in line
// and column order, without those the lines' comments silence.
std::vector<Warning> CheckScript(const std::string& text);

// "SCRIPT:LINE:COLUMN: warning: TEXT [NAME]".
std::string FormatWarning(const std::string& script, const Warning& warning);

}  // namespace ombrix
