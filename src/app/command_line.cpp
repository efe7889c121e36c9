#include "app/command_line.h"

namespace ombrix {

namespace {

enum class Switch { kNone, kPrint, kPrintTo, kDde, kUnregister };

Switch SwitchOf(const QString& argument) {
  if (argument.compare(QLatin1String("--unregister"), Qt::CaseInsensitive) == 0) return Switch::kUnregister;
  if (!argument.startsWith(QLatin1Char('/')) && !argument.startsWith(QLatin1Char('-'))) return Switch::kNone;
  const QString word = argument.mid(1).toLower();
  if (word == QLatin1String("p")) return Switch::kPrint;
  if (word == QLatin1String("pt")) return Switch::kPrintTo;
  if (word == QLatin1String("dde")) return Switch::kDde;
  if (word == QLatin1String("unregister") || word == QLatin1String("unregserver")) return Switch::kUnregister;
  return Switch::kNone;
}

}  // namespace

CCommandLineInfo ParseCommandLine(const QStringList& arguments) {
  CCommandLineInfo info;
  for (const QString& argument : arguments) {
    if (!info.fileName.isEmpty()) {
      if (info.shellCommand == CCommandLineInfo::FilePrintTo && info.printerName.isEmpty())
        info.printerName = argument;
      else
        info.scriptArguments << argument;
      continue;
    }
    switch (SwitchOf(argument)) {
      case Switch::kPrint: info.shellCommand = CCommandLineInfo::FilePrint; break;
      case Switch::kPrintTo: info.shellCommand = CCommandLineInfo::FilePrintTo; break;
      case Switch::kDde: break;  // the desktop opens files through the command line itself
      case Switch::kUnregister: info.shellCommand = CCommandLineInfo::AppUnregister; break;
      case Switch::kNone: info.fileName = argument; break;
    }
  }
  if (info.shellCommand == CCommandLineInfo::FileNew && !info.fileName.isEmpty())
    info.shellCommand = CCommandLineInfo::FileOpen;
  return info;
}

}  // namespace ombrix
