/*
 * Keeps an argument list per script path in two layers: a session table that is looked at first,
 * and profile text that is split again when it is read. JoinArguments and SplitArguments turn a
 * list into that text and back, for the profile and the input dialog alike. AskArguments just
 * returns what was typed; storing it is up to the caller, through Set.
 */
#include "app/run_arguments.h"

#include <QInputDialog>
#include <QProcess>
#include <QUrl>
#include <algorithm>

#include "app/profile.h"
#include "platform/qt/dialog_flags.h"

namespace ombrix {

namespace {

const QString kArgumentsSection = QStringLiteral("Arguments");
constexpr int kFieldWidthInCharacters = 76;

// Profile keys end at "=": the path is stored percent-encoded.
QString KeyOf(const QString& path) { return QString::fromLatin1(QUrl::toPercentEncoding(path)); }

}  // namespace

QString JoinArguments(const QStringList& arguments) {
  QStringList quoted;
  for (QString argument : arguments) {
    const bool plain = !argument.isEmpty() && !argument.contains(QLatin1Char('"')) &&
                       std::none_of(argument.begin(), argument.end(), [](QChar c) { return c.isSpace(); });
    // A quote is written as three because splitCommand reads three in a row as one literal quote:
    // say "hi" becomes "say """hi"""" and splits back into the same argument.
    if (!plain) argument = QLatin1Char('"') + argument.replace(QLatin1Char('"'), QStringLiteral("\"\"\"")) + QLatin1Char('"');
    quoted << argument;
  }
  return quoted.join(QLatin1Char(' '));
}

QStringList SplitArguments(const QString& line) { return QProcess::splitCommand(line); }

std::optional<QStringList> AskArguments(QWidget* parent, const QString& title, const QStringList& current) {
  QInputDialog dialog(parent, kDialogFlags);
  dialog.setWindowTitle(QStringLiteral("Arguments"));
  dialog.setLabelText(QStringLiteral("Arguments of %1 (ClArg[1], ClArg[2], ...; quote those with blanks):").arg(title));
  dialog.setTextValue(JoinArguments(current));
  FixInputDialogSize(dialog, dialog.fontMetrics().averageCharWidth() * kFieldWidthInCharacters);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return SplitArguments(dialog.textValue());
}

RunArguments::RunArguments(Profile& profile) : profile_(profile) {}

QStringList RunArguments::Of(const QString& path) const {
  // An entry counts even when its list is empty, so arguments cleared for the session hide those
  // in the profile.
  if (const auto it = session_.constFind(path); it != session_.constEnd()) return *it;
  if (path.isEmpty()) return {};
  return SplitArguments(profile_.Value(kArgumentsSection, KeyOf(path)));
}

void RunArguments::Set(const QString& path, const QStringList& arguments) {
  session_.insert(path, arguments);
  if (path.isEmpty()) return;
  if (arguments.isEmpty()) profile_.RemoveValue(kArgumentsSection, KeyOf(path));
  else profile_.SetValue(kArgumentsSection, KeyOf(path), JoinArguments(arguments));
  profile_.Save();
}

void RunArguments::SetForSession(const QString& path, const QStringList& arguments) {
  // The profile is left as it is, so a list stored there applies again in the next session.
  session_.insert(path, arguments);
}

// The bytes the names were given in, as the command line hands them over.
std::vector<std::string> RunArguments::ClArg(const QString& path) const {
  // The path goes first even when it is empty, so the script's arguments start at index 1.
  std::vector<std::string> clArg{path.toLocal8Bit().toStdString()};
  for (const QString& argument : Of(path)) clArg.push_back(argument.toLocal8Bit().toStdString());
  return clArg;
}

}  // namespace ombrix
