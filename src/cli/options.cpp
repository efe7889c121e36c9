/*
 * Turns the command line into RunOptions and writes the help, both from the table kOptions.
 * ParseRunOptions builds getopt_long's short and long lists from the rows, looks up each returned
 * code with RowOfCode and lets the row's apply store the value. What is left of argv becomes the
 * script's arguments, and the checks that concern several options together run last, once all of
 * them are known. UsageText prints the same rows through Spelling and adds the image formats from
 * ImageFormats.
 */
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>

#include "engine/type_codes.h"
#include "image/image_formats.h"

namespace ombrix {

namespace {

// apply is a plain function pointer, so a row's lambda cannot capture anything and works on the
// options it is handed. valueName also decides whether the parser asks for a value: a row with
// null there gets none and must not read it.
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
       // hasText, not text, tells whether an -e came before, so an empty first one still counts as
       // a line: "" and then "B" give "\nB".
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
    {"batch", 0, nullptr, "run SCRIPT once for each FILE, several at a time: ClArg[1]\n"
                          "is the FILE, ClArg[2] its output in OUTDIR",
     [](RunOptions& o, const char*) { o.batch = true; }},
    {"output-dir", 'o', "OUTDIR", "with --batch: the folder the outputs go to (made when\n"
                                  "missing)",
     [](RunOptions& o, const char* value) { o.outputFolder = value; }},
    {"name", 0, "PATTERN", "with --batch: the output's name, {name} and {ext} the\n"
                           "input's (default {name}.{ext}; the format by extension)",
     [](RunOptions& o, const char* value) { o.namePattern = value; }},
    {"jobs", 'j', "N", "with --batch: run N at a time (default: one a processor)",
     [](RunOptions& o, const char* value) { o.jobs = value; }},
    {kKeepOrientationOption, 0, nullptr, "load images with their pixels as stored, not turned upright\n"
                                     "by their EXIF Orientation",
     [](RunOptions& o, const char*) { o.photo.keepOrientation = true; }},
    {kStripOption, 0, nullptr, "save images without the ICC profile, EXIF and XMP they\n"
                          "carry from the files they were loaded from",
     [](RunOptions& o, const char*) { o.photo.strip = true; }},
    {"check", 0, nullptr, "check each SCRIPT without running it: compile messages and\n"
                          "warnings as SCRIPT:LINE:COLUMN: warning: TEXT [NAME];\n"
                          "status 0 when clean, 1 otherwise (the SCRIPTs need no ARGs)",
     [](RunOptions& o, const char*) { o.check = true; }},
    {"warn", 0, nullptr, "write the checker's warnings on standard error, then run",
     [](RunOptions& o, const char*) { o.warn = true; }},
    {"threads", 0, "N", "run the passes of loops that allow it on N threads (default:\n"
                        "OMBRIX_THREADS, else one per processor)",
     [](RunOptions& o, const char* value) { o.threads = value; }},
    {"help", 0, nullptr, "show this text", [](RunOptions& o, const char*) { o.help = true; }},
    {"version", 0, nullptr, "show the version", [](RunOptions& o, const char*) { o.version = true; }},
};

// 256 lies above every value of an unsigned char, so a long option's code cannot be taken for a
// letter. Rows count from 0: --eval is 256, --dump-table 257, --set 258.
constexpr int kLongCodeBase = 256;  // getopt_long's code of row i is kLongCodeBase + i

// An option with both names is found by either code: -e arrives as 'e', --eval as 256. The row's
// index comes from its address, so the loop must go over references into kOptions, not copies.
const OptionRow* RowOfCode(int code) {
  for (const OptionRow& row : kOptions)
    if ((row.letter && code == row.letter) || code == kLongCodeBase + (&row - kOptions)) return &row;
  return nullptr;
}

// The four spaces stand where "-e, " would be, so that the long names line up under each other.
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
  // "--jobs=x" becomes "--jobs" and "-j4" becomes "-j". Without a "=", find gives npos and substr
  // keeps the whole text.
  return text.rfind("--", 0) == 0 ? text.substr(0, text.find('=')) : text.substr(0, 2);
}

// The batch options come together, and only with a script file.
bool BatchOptionsFit(const RunOptions& options, std::string& error) {
  // Under --batch this reads scriptArguments[0], so ParseRunOptions must have made sure there is
  // one. error has to come in empty, since the result is read from it at the end. The first rule
  // broken is the one reported; digits are tested before strtoul, so "-1" is refused as no number
  // and "0" as less than 1.
  const bool batchOnly = !options.outputFolder.empty() || options.namePattern || !options.jobs.empty();
  if (!options.batch) {
    if (batchOnly) error = "-o, --name and --jobs go with --batch";
    return !batchOnly;
  }
  if (options.hasText || options.dumpTable || options.listParameters || options.scriptArguments[0] == "-")
    error = "--batch runs a SCRIPT file (not \"-\"), without -e, --dump-table or --params";
  else if (options.outputFolder.empty())
    error = "--batch needs -o OUTDIR";
  else if (options.scriptArguments.size() < 2)
    error = "--batch needs at least one FILE after SCRIPT";
  else if (!options.jobs.empty() && options.jobs.find_first_not_of("0123456789") != std::string::npos)
    error = "--jobs " + options.jobs + ": a number wanted";
  else if (std::strtoul(options.jobs.c_str(), nullptr, 10) == 0 && !options.jobs.empty())
    error = "--jobs " + options.jobs + ": at least 1";
  return error.empty();
}

// The formats of the image table, "NAME (.EXT ...)", those written or those
// only read.
std::string FormatList(bool written) {
  std::string list;
  for (const ImageFormat& format : ImageFormats()) {
    // A format counts as written when it has a write function. One with two extensions comes out
    // as "NAME (.A .B)".
    if ((format.write != nullptr) != written) continue;
    list += (list.empty() ? "" : ", ") + std::string(format.name) + " (";
    for (const char* extension : format.extensions)
      list += std::string(extension == format.extensions.front() ? "." : " .") + extension;
    list += ")";
  }
  return list;
}

// `text` broken into lines of at most `width` after `indent`.
std::string Wrapped(const std::string& text, size_t width, const std::string& indent) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space before the word. With a width of 80 and an indent of 2, a line takes up
    // to 78 characters. Words are not split, so a longer one stands on a line of its own that
    // exceeds the width.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      out += indent + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + indent + line + "\n";
}

// What a script would only see cut: an argument (ClArg) longer than a text
// holds.
bool ArgumentsFit(const RunOptions& options, std::string& error) {
  for (const std::string& value : options.scriptArguments) {
    // The length is counted in bytes, and one of exactly kMaxStringLength passes. The message
    // quotes only the first 40, so that it stays short.
    if (value.size() <= kMaxStringLength) continue;
    error = "argument longer than " + std::to_string(kMaxStringLength) +
            " characters, more than a script's text holds: '" + value.substr(0, 40) + "...'";
    return false;
  }
  return true;
}

}  // namespace

std::string UsageText() {
  std::string text = "usage: ombrix-run [OPTION ...] [--] SCRIPT [ARG ...]\n"
                     "       ombrix-run [OPTION ...] -e TEXT [ARG ...]\n"
                     "       ombrix-run --batch -o OUTDIR [OPTION ...] SCRIPT FILE ...\n"
                     "Compiles and runs an Ombrix script (.BAS or plain text); SCRIPT \"-\" reads it\n"
                     "from standard input. Scripts see SCRIPT and the ARGs as ClArg[0..] and their\n"
                     "number as ClNum.\n"
                     "\n"
                     "Options stand before SCRIPT; \"--\" ends them.\n";
  size_t width = 0;
  // Two passes, as the column of the help depends on the longest spelling. At a width of 23, "-e,
  // --eval=TEXT" (15) gets 10 spaces and its help starts after 2 + 15 + 10 = 27 characters, the
  // same width + 4 that follows a "\n" inside the help.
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
  text += "\nImage files, told apart by their content when read; written by the name's\n"
          "extension (BMP for any other):\n";
  text += Wrapped(FormatList(true), 80, "  ");
  text += "Read only:\n" + Wrapped(FormatList(false), 80, "  ");
  text +=
      "\n"
      "Messages of the script go to standard output. The message that ends the run,\n"
      "unless it is \"End\", goes to standard error, as SCRIPT:LINE: MESSAGE when it\n"
      "belongs to a line of the script. Exit status: 0 after a normal end, 1 after\n"
      "any other message or a failed write to standard output or error, 2 for a\n"
      "usage error or an unreadable SCRIPT.\n"
      "\n"
      "With --batch, each FILE that fails is one line on standard error,\n"
      "FILE: SCRIPT:LINE: MESSAGE, and the status is 0 only when every FILE\n"
      "succeeded. An output that would be one of the FILEs is refused; one that\n"
      "exists is written over.\n";
  return text;
}

bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error) {
  // "+": stop at the first argument that is not an option; ":": report a
  // missing value apart from an unknown option.
  std::string letters = "+:";
  std::vector<option> longOptions;
  for (const OptionRow& row : kOptions) {
    // A ":" after a letter tells getopt_long that it takes a value. The table gives "+:e:o:j:".
    if (row.letter) letters += std::string(1, row.letter) + (row.valueName ? ":" : "");
    longOptions.push_back({row.name, row.valueName ? required_argument : no_argument, nullptr,
                           kLongCodeBase + static_cast<int>(&row - kOptions)});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // Keeps getopt_long from printing messages of its own; the reason goes back in error instead.
  opterr = 0;
  optind = 0;  // a fresh scan, also when parsed again
  int code;
  while ((code = getopt_long(argc, argv, letters.c_str(), longOptions.data(), nullptr)) != -1) {
    // Holds the option itself in the error cases that use it. After a value given apart, as in "-o
    // out", it is the value and goes unused.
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
    // Codes other than ':' and '?' come from the lists built above, so there is a row for each.
    const OptionRow* row = RowOfCode(code);
    row->apply(options, optarg);
  }
  // Goes in before the rest of argv: -e TEXT a b gives "-e", "a", "b", so the arguments start at
  // index 1 as they do after a SCRIPT.
  if (options.hasText) options.scriptArguments.push_back("-e");
  options.scriptArguments.insert(options.scriptArguments.end(), argv + optind, argv + argc);
  // --help and --version need no SCRIPT and skip the checks below, but a wrong option beside them
  // has already ended the parse with its error.
  if (!options.help && !options.version && options.scriptArguments.empty()) {
    error = "no SCRIPT given";
    return false;
  }
  return options.help || options.version || (ArgumentsFit(options, error) && BatchOptionsFit(options, error));
}

}  // namespace ombrix
