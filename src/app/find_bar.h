// The find and replace bar right under the editor: Ctrl+F finds, Ctrl+H
// replaces, F3 and Shift+F3 go to the next and previous match, Esc closes it.
// While it is open every match is highlighted and counted; the text is
// matched with or without case, as whole words, or as a regular expression.
#pragma once

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolBar;


namespace ombrix {

class COmbrixView;

class FindBar : public QWidget {
  Q_OBJECT

 public:
  FindBar(COmbrixView* editor, QWidget* parent = nullptr);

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
  QCheckBox* WholeWords() const { return wholeWords_; }
  QCheckBox* RegularExpression() const { return regularExpression_; }
  // "3 of 12", "No matches", "Invalid expression", "5 replaced".
  QString Note() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Find(QTextDocument::FindFlags direction);
  bool SelectionIsMatch() const;
  QTextDocument::FindFlags Flags() const;
  // What the options make of the text to find; invalid for a wrong regular
  // expression.
  QRegularExpression Pattern() const;
  QTextCursor FindFrom(const QTextCursor& from, QTextDocument::FindFlags flags) const;
  void SetReplacing(bool replacing);
  // Highlights every match and counts them, the current one by its place.
  void UpdateMatches();
  void Close();

  COmbrixView* editor_;
  QLineEdit* findField_;
  QLineEdit* replaceField_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWords_;
  QCheckBox* regularExpression_;
  QLabel* note_;
  QToolBar* replaceRow_;
};

}  // namespace ombrix
