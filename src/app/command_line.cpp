/*
 * Turns the arguments after the program name into one command with its script, printer and script
 * arguments, and builds the help text. The parser makes a single pass: arguments are looked up as
 * switches until one is taken as the script, and from then on nothing is read as a switch. An
 * unknown option ends the pass at once.
 */
#include "app/command_line.h"

#include <algorithm>

namespace ombrix {

namespace {

using C = CCommandLineInfo;

struct SwitchRow {
  const char* words;  // after "/" or "-", any case; several separated by "|"
  C::ShellCommand command;
  const char* usage;
  // A newline in it starts a further line, which CommandLineHelp indents under the first.
  const char* help;
};

// Every switch: the parser and the help text both read this table.
const SwitchRow kSwitches[] = {
    {"p", C::FilePrint, "/p SCRIPT", "print SCRIPT on the default printer"},
    {"pt", C::FilePrintTo, "/pt SCRIPT PRINTER", "print SCRIPT on PRINTER"},
    {"dde", C::FileNew, "/dde", "accepted, does nothing"},
    {"unregister|unregserver|-unregister", C::AppUnregister, "/Unregister, --unregister",
     "remove what the editor registered for this user\n(desktop entry, file type, icon) and its profile"},
    {"-help", C::ShowHelp, "--help", "show this text"},
    {"-version", C::ShowVersion, "--version", "show the version"},
};

const SwitchRow* SwitchOf(const QString& argument) {
  if (!argument.startsWith(QLatin1Char('/')) && !argument.startsWith(QLatin1Char('-'))) return nullptr;
  // One character is dropped, so "--help" is looked up as "-help", and "-help" as "help", which no
  // row has.
  const QString word = argument.mid(1).toLower();
  const auto matches = [&](const SwitchRow& row) {
    return QString::fromLatin1(row.words).split(QLatin1Char('|')).contains(word);
  };
  const auto* row = std::find_if(std::begin(kSwitches), std::end(kSwitches), matches);
  return row == std::end(kSwitches) ? nullptr : row;
}

}  // namespace

CCommandLineInfo ParseCommandLine(const QStringList& arguments) {
  CCommandLineInfo info;
  for (const QString& argument : arguments) {
    if (!info.fileName.isEmpty()) {
      if (info.shellCommand == C::FilePrintTo && info.printerName.isEmpty())
        info.printerName = argument;
      else
        info.scriptArguments << argument;
      continue;
    }
    if (const SwitchRow* row = SwitchOf(argument)) {
      // /dde leaves an earlier choice alone: after "/p /dde a" the command is still FilePrint.
      // Among the others the last one wins.
      if (row->command != C::FileNew) info.shellCommand = row->command;
    } else if (argument.startsWith(QLatin1String("--"))) {
      info.shellCommand = C::UnknownOption;
      info.fileName = argument;
      break;
    } else {
      info.fileName = argument;
    }
  }
  // Just the default command turns into opening; "/p a" keeps FilePrint.
  if (info.shellCommand == C::FileNew && !info.fileName.isEmpty()) info.shellCommand = C::FileOpen;
  return info;
}

QString CommandLineHelp() {
  QString text = QStringLiteral(
      "usage: ombrix [SWITCH ...] [SCRIPT [ARG ...]]\n"
      "The Ombrix editor: opens SCRIPT to edit and run it.\n"
      "SCRIPT and the ARGs reach the script as ClArg[0..]. Switches stand before\n"
      "SCRIPT, after \"/\" or \"-\", in any case. To run scripts without a display,\n"
      "use ombrix-run.\n"
      "\n");
  qsizetype width = 0;
  for (const SwitchRow& row : kSwitches) width = std::max(width, qsizetype(qstrlen(row.usage)));
  // The longest usage has 25 characters; with two spaces before and two after it, further help
  // lines are indented by 29.
  const QString indent = QStringLiteral("\n") + QString(width + 4, QLatin1Char(' '));
  for (const SwitchRow& row : kSwitches)
    text += QStringLiteral("  %1  %2\n")
                .arg(QLatin1String(row.usage), -int(width))
                .arg(QString::fromLatin1(row.help).replace(QLatin1Char('\n'), indent));
  return text;
}

}  // namespace ombrix
