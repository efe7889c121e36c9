/*
 * Searches and replaces in the editor's document from a tool bar. The editor's own text cursor is
 * the only search state: a match becomes the selection, the next search goes on from it, and
 * replacing acts on it. The buttons, the Return key and the outside callers all end in the same
 * few methods, and the outcome is told in a note at the end of the bar.
 */
#include "app/find_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

namespace ombrix {

FindBar::FindBar(QPlainTextEdit* editor, QWidget* parent)
    : QToolBar(QStringLiteral("Find"), parent),
      editor_(editor),
      findField_(new QLineEdit(this)),
      replaceField_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Match &case"), this)),
      note_(new QLabel(this)) {
  setObjectName(QStringLiteral("findBar"));
  setMovable(false);
  setFloatable(false);
  findField_->setObjectName(QStringLiteral("findField"));
  findField_->setPlaceholderText(QStringLiteral("Find"));
  findField_->setClearButtonEnabled(true);
  findField_->setMaximumWidth(fontMetrics().averageCharWidth() * 40);
  replaceField_->setObjectName(QStringLiteral("replaceField"));
  replaceField_->setPlaceholderText(QStringLiteral("Replace with"));
  replaceField_->setMaximumWidth(findField_->maximumWidth());

  addWidget(findField_);
  addAction(QStringLiteral("&Next"), this, &FindBar::FindNext)->setToolTip(QStringLiteral("Find Next (F3)"));
  addAction(QStringLiteral("Pre&vious"), this, &FindBar::FindPrevious)
      ->setToolTip(QStringLiteral("Find Previous (Shift+F3)"));
  addWidget(matchCase_);
  // A widget in a tool bar is shown and hidden through the action that addWidget returns, so the
  // row is kept as actions for SetReplacing.
  replaceRow_ << addSeparator() << addWidget(replaceField_)
              << addAction(QStringLiteral("&Replace"), this, &FindBar::ReplaceCurrent)
              << addAction(QStringLiteral("Replace &All"), this, [this] { ReplaceAll(); });
  addWidget(note_);
  // An empty widget that takes the spare width and so pushes Close to the far end.
  QWidget* space = new QWidget(this);
  space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(space);
  addAction(QStringLiteral("Close"), this, [this] {
    hide();
    editor_->setFocus();
  })->setToolTip(QStringLiteral("Close (Esc)"));

  connect(findField_, &QLineEdit::returnPressed, this, [this] {
    // returnPressed carries no modifiers, so the keyboard state is asked for Shift.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) FindPrevious();
    else FindNext();
  });
  connect(replaceField_, &QLineEdit::returnPressed, this, &FindBar::ReplaceCurrent);
  connect(findField_, &QLineEdit::textChanged, note_, &QLabel::clear);
  hide();
}

void FindBar::Open(bool replacing) {
  const QTextCursor cursor = editor_->textCursor();
  const QString selected = cursor.selectedText();
  // selectedText gives a line break as U+2029, so a selection over several lines leaves the field
  // as it was.
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) findField_->setText(selected);
  SetReplacing(replacing);
  show();
  findField_->setFocus();
  findField_->selectAll();
}

void FindBar::SetReplacing(bool replacing) {
  for (QAction* action : replaceRow_) action->setVisible(replacing);
}

bool FindBar::FindNext() { return Find({}); }

bool FindBar::FindPrevious() { return Find(QTextDocument::FindBackward); }

QTextDocument::FindFlags FindBar::Flags() const {
  return matchCase_->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

// From the cursor on, then round from the other end of the text.
bool FindBar::Find(QTextDocument::FindFlags direction) {
  const QString text = findField_->text();
  note_->clear();
  if (text.isEmpty()) {
    // With nothing to look for, the bar opens for typing and keeps the replace row if it was
    // showing.
    Open(replaceField_->isVisible());
    return false;
  }
  const QTextDocument::FindFlags flags = Flags() | direction;
  QTextDocument* document = editor_->document();
  // Qt searches on from the end of a selection, or back from its start, so a repeated call leaves
  // the current match behind.
  QTextCursor found = document->find(text, editor_->textCursor(), flags);
  if (found.isNull()) {
    // A new cursor stands at position 0, right for going forward; only a backward search has to
    // move it. This second pass covers the whole text, so a sole match is found again.
    QTextCursor from(document);
    if (direction & QTextDocument::FindBackward) from.movePosition(QTextCursor::End);
    found = document->find(text, from, flags);
  }
  if (found.isNull()) {
    note_->setText(QStringLiteral("Not found"));
    if (!isVisible()) Open(false);
    return false;
  }
  editor_->setTextCursor(found);
  editor_->ensureCursorVisible();
  return true;
}

// Compares the text itself, so a selection made by hand counts as well: with the box unchecked,
// "Foo" is a match for "foo".
bool FindBar::SelectionIsMatch() const {
  const QString selected = editor_->textCursor().selectedText();
  return !selected.isEmpty() &&
         selected.compare(findField_->text(), matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

void FindBar::ReplaceCurrent() {
  // If the selection is no match, nothing is replaced and the call only finds one. After an
  // insertion the cursor stands behind the new text.
  if (SelectionIsMatch()) editor_->textCursor().insertText(replaceField_->text());
  FindNext();
}

int FindBar::ReplaceAll() {
  const QString text = findField_->text();
  if (text.isEmpty()) return 0;
  QTextDocument* document = editor_->document();
  QTextCursor edit(document);
  edit.beginEditBlock();
  int count = 0;
  // One pass from the start without going round. Each search resumes behind the inserted text, so
  // replacing "a" with "aa" comes to an end.
  for (QTextCursor found = document->find(text, 0, Flags()); !found.isNull();
       found = document->find(text, found, Flags())) {
    found.insertText(replaceField_->text());
    ++count;
  }
  edit.endEditBlock();
  note_->setText(QStringLiteral("%1 replaced").arg(count));
  return count;
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    editor_->setFocus();
    return;
  }
  QToolBar::keyPressEvent(event);
}

}  // namespace ombrix
