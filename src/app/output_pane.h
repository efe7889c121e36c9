// The Output pane: a dockable log of every run from the editor, its start,
// the texts and warnings it showed, the message that ended it and its time.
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
  // A message with a line is a link that selects it.
  void EndRun(const QString& message, unsigned line, double seconds);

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

}  // namespace ombrix
