// The command line: `ombrix [SCRIPT] [ARG ...]`, `/p SCRIPT`, `/pt SCRIPT
// PRINTER`, `/dde`, `/Unregister` (also `--unregister`), `--help`,
// `--version`.
#pragma once

#include <QString>
#include <QStringList>

namespace ombrix {

struct CCommandLineInfo {
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, AppUnregister, ShowHelp, ShowVersion, UnknownOption };

  ShellCommand shellCommand = FileNew;
  QString fileName;  // for UnknownOption the option
  QString printerName;
  QStringList scriptArguments;  // the ones after the script (and the printer)
};

// Reads the arguments after the program name. Switches stand before the
// script and are one of the words above, letters in any case, after "/" or
// "-", so an absolute path is never taken for one; /dde is accepted and
// changes nothing. The first other argument is the script, the one after it
// the printer of /pt; the rest are the script's own. An argument before the
// script that begins with "--" and is no switch is an unknown option.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);

// The --help text, the switches listed from the table the parser reads.
QString CommandLineHelp();

}  // namespace ombrix
