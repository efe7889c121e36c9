// The Output pane: a dockable log of every run from the editor, its start,
// the checker's warnings, the texts and warnings it showed, the message that
// ended it and its time.
#pragma once

#include <QDockWidget>

class QTextBrowser;

namespace ombrix {

class OutputPane : public QDockWidget {
  Q_OBJECT

 public:
  explicit OutputPane(QWidget* parent = nullptr);

  void BeginRun(const QString& scriptName);
  void AddMessage(const QString& text, bool warning);
  // A warning of the checker, a link that selects its line.
  void AddCheckerWarning(const QString& text, unsigned line);
  // A message with a line is a link that selects it; the time the run
  // waited for the user is told apart from the time it ran.
  void EndRun(const QString& message, unsigned line, double seconds, double waitingSeconds = 0);

  // A live run in one line: what it showed, joined, and the message that
  // ended it (a link to its line), with its time.
  void AddLiveRun(const QString& scriptName, const QStringList& texts, const QString& message, unsigned line,
                  double seconds);

  // Everything logged, as plain text.
  QString Text() const;
  QTextBrowser* Log() const { return log_; }

 signals:
  void LineActivated(unsigned line);

 private:
  void Append(const QString& html);

  QTextBrowser* log_;
};

// "Line N: MESSAGE", or the message alone when it belongs to no line.
QString MessageWithLine(const QString& message, unsigned line);
// How a run's end is shown: a stop the user asked for as "Stopped at line N",
// any other message with its line.
QString RunEndText(const QString& message, unsigned line);

}  // namespace ombrix
