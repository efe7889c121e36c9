// Help while typing a script: completion of the keyword table's words and
// the script's own names (Ctrl+Space, or after three letters), a call tip
// with the built-in's values while its call is typed, and on hover the
// left-to-right grouping of a line or the warning for a name that begins
// with a keyword.
#pragma once

#include <QObject>
#include <QString>

class QCompleter;
class QKeyEvent;
class QPlainTextEdit;
class QStringListModel;

namespace ombrix {

class ScriptAssist : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLettersBeforeCompletion = 3;

  explicit ScriptAssist(QPlainTextEdit* editor);

  // Before the editor handles `event`: true when the completion list takes it.
  bool KeyBeforeEditor(QKeyEvent* event);
  // After the editor has handled `event`: opens, narrows or closes the list,
  // and shows the call tip of the call the cursor is in (typed keys only, so
  // that lines selected by a run bring up none).
  void KeyAfterEditor(QKeyEvent* event);

  // The tool tip for the text at `position` of the editor's viewport, or empty.
  QString HoverText(const QPoint& position) const;

  QCompleter* Completer() const { return completer_; }

 private:
  QString WordBeforeCursor() const;
  void Complete(bool forced);
  void InsertCompletion(const QString& word);
  void UpdateCallTip();

  QPlainTextEdit* editor_;
  QStringListModel* words_;
  QCompleter* completer_;
  bool callTipShown_ = false;
};

}  // namespace ombrix
