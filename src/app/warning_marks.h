// The checker's warnings on the editor's text: checked again a moment after
// each change, underlined where they are, with their text as tool tip.
#pragma once

#include <QList>
#include <QObject>
#include <QTextEdit>
#include <QTimer>
#include <vector>

#include "checker/script_checker.h"

class QPlainTextEdit;

namespace ombrix {

class WarningMarks : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPauseMs = 300;  // after the last change, before the check

  explicit WarningMarks(QPlainTextEdit* editor);

  // The warnings of the text as it is now (checked at once when it changed).
  const std::vector<Warning>& Current();
  // The underlines, for the editor's extra selections.
  const QList<QTextEdit::ExtraSelection>& Underlines() const { return underlines_; }
  // The text of the warnings underlined at `position` of the document, or empty.
  QString TextAt(int position) const;

 signals:
  void Changed();

 private:
  void Check();

  QPlainTextEdit* editor_;
  QTimer pause_;
  bool stale_ = true;
  std::vector<Warning> warnings_;
  QList<QTextEdit::ExtraSelection> underlines_;
};

// "Line N, column C: TEXT [NAME]", as the Output pane lists a warning.
QString WarningLine(const Warning& warning);

}  // namespace ombrix
