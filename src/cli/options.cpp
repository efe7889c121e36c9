#include "cli/options.h"

#include <getopt.h>

#include <algorithm>

namespace ombrix {

namespace {

struct OptionRow {
  const char* name;       // the long name, after "--"
  char letter;            // the short name after "-", or 0
  const char* valueName;  // the value's name in the help, or null for none
  const char* help;
  void (*apply)(RunOptions& options, const char* value);
};

// Every option: the parser and the help text both read this table, so an
// option is one row here (and its field in RunOptions).
const OptionRow kOptions[] = {
    {"eval", 'e', "TEXT", "run TEXT as the script; ClArg[0] is \"-e\"",
     [](RunOptions& o, const char* value) {
       if (o.hasText) o.text += '\n';  // several -e are lines of one script
       o.text += value;
       o.hasText = true;
     }},
    {"dump-table", 0, nullptr, "compile the script and list its instructions (index, line,\n"
                               "instruction, operand) instead of running it",
     [](RunOptions& o, const char*) { o.dumpTable = true; }},
    {"set", 0, "NAME=VALUE", "give the script's PARAM NAME this value (repeatable)",
     [](RunOptions& o, const char* value) { o.settings.push_back(value); }},
    {"params", 0, nullptr, "list the script's parameters instead of running it, one a\n"
                           "line: name, type, default, range, label, separated by tabs",
     [](RunOptions& o, const char*) { o.listParameters = true; }},
    {"help", 0, nullptr, "show this text", [](RunOptions& o, const char*) { o.help = true; }},
    {"version", 0, nullptr, "show the version", [](RunOptions& o, const char*) { o.version = true; }},
};

constexpr int kLongCodeBase = 256;  // getopt_long's code of row i is kLongCodeBase + i

const OptionRow* RowOfCode(int code) {
  for (const OptionRow& row : kOptions)
    if ((row.letter && code == row.letter) || code == kLongCodeBase + (&row - kOptions)) return &row;
  return nullptr;
}

std::string Spelling(const OptionRow& row) {
  std::string text = row.letter ? std::string("-") + row.letter + ", " : "    ";
  text += "--";
  text += row.name;
  if (row.valueName) text += std::string("=") + row.valueName;
  return text;
}

// The option as the user wrote it, without a value given with "=".
std::string AsWritten(const char* argument) {
  const std::string text(argument);
  return text.rfind("--", 0) == 0 ? text.substr(0, text.find('=')) : text.substr(0, 2);
}

}  // namespace

std::string UsageText() {
  std::string text = "usage: ombrix-run [OPTION ...] [--] SCRIPT [ARG ...]\n"
                     "       ombrix-run [OPTION ...] -e TEXT [ARG ...]\n"
                     "Compiles and runs an Ombrix script (.BAS or plain text); SCRIPT \"-\" reads it\n"
                     "from standard input. Scripts see SCRIPT and the ARGs as ClArg[0..] and their\n"
                     "number as ClNum.\n"
                     "\n"
                     "Options stand before SCRIPT; \"--\" ends them.\n";
  size_t width = 0;
  for (const OptionRow& row : kOptions) width = std::max(width, Spelling(row).size());
  for (const OptionRow& row : kOptions) {
    const std::string spelling = Spelling(row);
    text += "  " + spelling + std::string(width + 2 - spelling.size(), ' ');
    for (const char* help = row.help; *help; ++help) {
      text += *help;
      if (*help == '\n') text += std::string(width + 4, ' ');
    }
    text += '\n';
  }
  text +=
      "\n"
      "Messages of the script go to standard output. The message that ends the run,\n"
      "unless it is \"End\", goes to standard error, as SCRIPT:LINE: MESSAGE when it\n"
      "belongs to a line of the script. Exit status: 0 after a normal end, 1 after\n"
      "any other message or a failed write to standard output or error, 2 for a\n"
      "usage error or an unreadable SCRIPT.\n";
  return text;
}

bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error) {
  // "+": stop at the first argument that is not an option; ":": report a
  // missing value apart from an unknown option.
  std::string letters = "+:";
  std::vector<option> longOptions;
  for (const OptionRow& row : kOptions) {
    if (row.letter) letters += std::string(1, row.letter) + (row.valueName ? ":" : "");
    longOptions.push_back({row.name, row.valueName ? required_argument : no_argument, nullptr,
                           kLongCodeBase + static_cast<int>(&row - kOptions)});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;
  optind = 0;  // a fresh scan, also when parsed again
  int code;
  while ((code = getopt_long(argc, argv, letters.c_str(), longOptions.data(), nullptr)) != -1) {
    const std::string written = AsWritten(argv[optind - 1]);
    if (code == ':') {
      error = "option '" + written + "' needs a value";
      return false;
    }
    if (code == '?') {
      // optopt: 0 for an unknown long option, the letter of an unknown short
      // one, the code of a long one given a value it does not take.
      error = optopt >= kLongCodeBase ? "option '" + written + "' takes no value"
              : optopt                ? std::string("unknown option '-") + static_cast<char>(optopt) + "'"
                                      : "unknown option '" + written + "'";
      return false;
    }
    const OptionRow* row = RowOfCode(code);
    row->apply(options, optarg);
  }
  if (options.hasText) options.scriptArguments.push_back("-e");
  options.scriptArguments.insert(options.scriptArguments.end(), argv + optind, argv + argc);
  if (!options.help && !options.version && options.scriptArguments.empty()) {
    error = "no SCRIPT given";
    return false;
  }
  return true;
}

}  // namespace ombrix
