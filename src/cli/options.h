// The command line of ombrix-run: options first, then SCRIPT (or the text of
// -e) and the arguments that belong to the script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/photo_metadata.h"

namespace ombrix {

struct RunOptions {
  bool help = false;
  bool version = false;
  bool dumpTable = false;
  bool listParameters = false;
  bool check = false;  // --check: every SCRIPT is checked, none runs
  bool warn = false;   // --warn: the checker's warnings before the run
  std::vector<std::string> settings;  // --set NAME=VALUE, in order
  bool batch = false;                 // --batch: SCRIPT once for each FILE
  std::string outputFolder;           // -o
  std::optional<std::string> namePattern;  // --name
  std::string jobs;                   // --jobs, as written
  PhotoOptions photo;                 // --keep-orientation, --strip
  std::string threads;                // --threads as given, or empty
  bool hasText = false;  // -e: `text` is the script, there is no SCRIPT
  std::string text;
  // ClArg: SCRIPT as given ("-" for standard input, "-e" for -e) and the
  // arguments after it.
  std::vector<std::string> scriptArguments;
};

// Reads argv. Options end at "--" or at the first argument that is not one
// ("-" included), so the script's own arguments may look like options. False,
// with `error` the one-line reason, for a usage error.
bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);

// The --help text, the options listed from the same table the parser reads.
std::string UsageText();

}  // namespace ombrix
