// The find and replace bar under the editor: Ctrl+F finds, Ctrl+H replaces,
// F3 and Shift+F3 go to the next and previous match, Esc closes it.
#pragma once

#include <QTextDocument>
#include <QToolBar>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ombrix {

class FindBar : public QToolBar {
  Q_OBJECT

 public:
  FindBar(QPlainTextEdit* editor, QWidget* parent = nullptr);

  // Shows the bar with the editor's selection (a part of one line) as the text
  // to find; `replacing` adds the replace row.
  void Open(bool replacing);

  // False, with a note in the bar, when the text is not in the script; the
  // search goes round the end of the text.
  bool FindNext();
  bool FindPrevious();
  // Replaces the current match and finds the next one.
  void ReplaceCurrent();
  // Replaces every match in one undoable step; the number replaced.
  int ReplaceAll();

  QLineEdit* FindField() const { return findField_; }
  QLineEdit* ReplaceField() const { return replaceField_; }
  QCheckBox* MatchCase() const { return matchCase_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Find(QTextDocument::FindFlags direction);
  bool SelectionIsMatch() const;
  QTextDocument::FindFlags Flags() const;
  void SetReplacing(bool replacing);

  QPlainTextEdit* editor_;
  QLineEdit* findField_;
  QLineEdit* replaceField_;
  QCheckBox* matchCase_;
  QLabel* note_;
  QList<QAction*> replaceRow_;
};

}  // namespace ombrix
