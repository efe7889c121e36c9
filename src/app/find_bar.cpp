/*
 * Turns the find field and its three check boxes into one regular expression and runs it over the
 * editor's document. Stepping, counting and replacing all get their matches from FindFrom, which
 * gives a null cursor when there is none, so they agree on what a match is. The editor's own
 * selection serves as the current match: Find sets it, UpdateMatches looks for its place in the
 * count, and ReplaceCurrent overwrites it. Changes to the text, the options or the cursor lead
 * back to UpdateMatches, which hands the highlights to the editor and works only while the bar is
 * visible.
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
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ombrix_view.h"

namespace ombrix {

namespace {

// Highlighting stops here: past it the count still says how many there are.
constexpr int kMostHighlighted = 5000;

}  // namespace

FindBar::FindBar(COmbrixView* editor, QWidget* parent)
    : QWidget(parent),
      editor_(editor),
      findField_(new QLineEdit(this)),
      replaceField_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Match &case"), this)),
      wholeWords_(new QCheckBox(QStringLiteral("&Whole words"), this)),
      regularExpression_(new QCheckBox(QStringLiteral("Re&gular expression"), this)),
      note_(new QLabel(this)),
      replaceRow_(new QToolBar(this)) {
  setObjectName(QStringLiteral("findBar"));
  // Two rows, as wide as the editor: find and its options, then replace.
  auto* findRow = new QToolBar(this);
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(findRow);
  rows->addWidget(replaceRow_);
  findField_->setObjectName(QStringLiteral("findField"));
  findField_->setPlaceholderText(QStringLiteral("Find"));
  findField_->setClearButtonEnabled(true);
  findField_->setMaximumWidth(fontMetrics().averageCharWidth() * 40);
  replaceField_->setObjectName(QStringLiteral("replaceField"));
  replaceField_->setPlaceholderText(QStringLiteral("Replace with"));
  replaceField_->setMaximumWidth(findField_->maximumWidth());
  note_->setObjectName(QStringLiteral("findNote"));

  findRow->addWidget(findField_);
  findRow->addAction(QStringLiteral("&Next"), this, &FindBar::FindNext)->setToolTip(QStringLiteral("Find Next (F3)"));
  findRow->addAction(QStringLiteral("Pre&vious"), this, &FindBar::FindPrevious)
      ->setToolTip(QStringLiteral("Find Previous (Shift+F3)"));
  findRow->addWidget(matchCase_);
  findRow->addWidget(wholeWords_);
  findRow->addWidget(regularExpression_);
  findRow->addWidget(note_);
  // An empty widget that takes the spare width, which pushes Close to the right end of the row.
  QWidget* space = new QWidget(this);
  space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  findRow->addWidget(space);
  findRow->addAction(QStringLiteral("Close"), this, &FindBar::Close)->setToolTip(QStringLiteral("Close (Esc)"));
  replaceRow_->addWidget(replaceField_);
  replaceRow_->addAction(QStringLiteral("&Replace"), this, &FindBar::ReplaceCurrent);
  replaceRow_->addAction(QStringLiteral("Replace &All"), this, [this] { ReplaceAll(); });

  // returnPressed carries no modifiers, so the state of Shift is asked for here.
  connect(findField_, &QLineEdit::returnPressed, this, [this] {
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) FindPrevious();
    else FindNext();
  });
  connect(replaceField_, &QLineEdit::returnPressed, this, &FindBar::ReplaceCurrent);
  connect(findField_, &QLineEdit::textChanged, this, &FindBar::UpdateMatches);
  for (QCheckBox* option : {matchCase_, wholeWords_, regularExpression_})
    connect(option, &QCheckBox::toggled, this, &FindBar::UpdateMatches);
  // With the bar hidden there is nothing to count, so typing in a long script costs no search.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    if (isVisible()) UpdateMatches();
  });
  // Moving the cursor can change which match is the current one, and so the note, though the
  // matches stay the same.
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (isVisible()) UpdateMatches();
  });
  hide();
}

void FindBar::Open(bool replacing) {
  const QTextCursor cursor = editor_->textCursor();
  const QString selected = cursor.selectedText();
  // selectedText() marks a line break with a paragraph separator, so a selection over several
  // lines leaves the field's earlier text in place.
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) findField_->setText(selected);
  SetReplacing(replacing);
  show();
  findField_->setFocus();
  findField_->selectAll();
  // Needed after show(): a call that setText caused while the bar was hidden only cleared the
  // note, and an unchanged text causes none.
  UpdateMatches();
}

void FindBar::Close() {
  hide();
  editor_->SetSearchMatches({});
  editor_->setFocus();
}

void FindBar::SetReplacing(bool replacing) { replaceRow_->setVisible(replacing); }

QString FindBar::Note() const { return note_->text(); }

bool FindBar::FindNext() { return Find({}); }

bool FindBar::FindPrevious() { return Find(QTextDocument::FindBackward); }

// QTextDocument::find takes case from these flags and ignores the case option of the expression.
// Pattern sets that option as well, for SelectionIsMatch, which matches without the document; both
// must follow the same check box.
QTextDocument::FindFlags FindBar::Flags() const {
  return matchCase_->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

// Whole words: no letter, digit or underscore right before or after.
QRegularExpression FindBar::Pattern() const {
  const QString text = findField_->text();
  QString pattern = regularExpression_->isChecked() ? text : QRegularExpression::escape(text);
  // The inner group keeps alternatives together: for a|b, both bounds apply to either letter.
  // Without it the first bound would belong to a alone and the second to b alone.
  if (wholeWords_->isChecked()) pattern = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(pattern);
  return QRegularExpression(pattern, matchCase_->isChecked() ? QRegularExpression::NoPatternOption
                                                             : QRegularExpression::CaseInsensitiveOption);
}

// The next non-empty match from `from`: an expression that matches nothing
// (a*) is passed over where it does.
QTextCursor FindBar::FindFrom(const QTextCursor& from, QTextDocument::FindFlags flags) const {
  const QRegularExpression pattern = Pattern();
  if (findField_->text().isEmpty() || !pattern.isValid()) return {};
  QTextDocument* document = editor_->document();
  const bool backward = flags.testFlag(QTextDocument::FindBackward);
  // A search starts past the selection of `from` (before it when going backward), so passing the
  // last match in again gives the next one, without overlap: aa is found twice in aaaa.
  QTextCursor found = document->find(pattern, from, flags);
  while (!found.isNull() && !found.hasSelection()) {
    // An empty match would be found again at the same place for ever, so the search moves on by
    // one character. With a* in "baa", the empty match at 0 leads to a search from 1, which
    // selects "aa". Stepping off either end of the document ends it.
    const int next = found.position() + (backward ? -1 : 1);
    if (next < 0 || next >= document->characterCount()) return {};
    QTextCursor moved(document);
    moved.setPosition(next);
    found = document->find(pattern, moved, flags);
  }
  return found;
}

// From the cursor on, then round from the other end of the text.
bool FindBar::Find(QTextDocument::FindFlags direction) {
  // Nothing to look for yet: the bar opens for the user to type, with the replace row kept if it
  // was showing.
  if (findField_->text().isEmpty()) {
    Open(replaceField_->isVisible());
    return false;
  }
  const QTextDocument::FindFlags flags = Flags() | direction;
  QTextCursor found = FindFrom(editor_->textCursor(), flags);
  if (found.isNull()) {
    // A new cursor stands at the start of the document, which suits a forward search; a backward
    // one begins at the end. When the selection is the only match, this second pass finds it again
    // and Find still returns true.
    QTextCursor from(editor_->document());
    if (direction & QTextDocument::FindBackward) from.movePosition(QTextCursor::End);
    found = FindFrom(from, flags);
  }
  if (found.isNull()) {
    // The note is filled in only while the bar is visible, so a failed F3 with the bar closed
    // opens it first.
    if (!isVisible()) Open(false);
    UpdateMatches();
    return false;
  }
  editor_->setTextCursor(found);
  editor_->ensureCursorVisible();
  UpdateMatches();
  return true;
}

void FindBar::UpdateMatches() {
  if (!isVisible() || findField_->text().isEmpty()) {
    note_->clear();
    editor_->SetSearchMatches({});
    return;
  }
  if (!Pattern().isValid()) {
    note_->setText(QStringLiteral("Invalid expression"));
    editor_->SetSearchMatches({});
    return;
  }
  QList<QTextCursor> matches;
  int count = 0, current = 0;
  const QTextCursor cursor = editor_->textCursor();
  for (QTextCursor found = FindFrom(QTextCursor(editor_->document()), Flags()); !found.isNull();
       found = FindFrom(found, Flags())) {
    ++count;
    // A match is current only when the selection covers it exactly. With three matches and the
    // second one selected the note reads "2 of 3"; with a bare cursor it reads "3 matches".
    if (found.selectionStart() == cursor.selectionStart() && found.selectionEnd() == cursor.selectionEnd())
      current = count;
    if (matches.size() < kMostHighlighted) matches << found;
  }
  editor_->SetSearchMatches(matches);
  if (count == 0) note_->setText(QStringLiteral("No matches"));
  else if (current) note_->setText(QStringLiteral("%1 of %2").arg(current).arg(count));
  else note_->setText(count == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(count));
}

// The selection as a whole must match, so "cats" does not pass for cat. The options are copied
// because pattern() gives only the text of the expression. With an empty find field the result is
// false, since an empty pattern cannot cover a selection.
bool FindBar::SelectionIsMatch() const {
  const QString selected = editor_->textCursor().selectedText();
  if (selected.isEmpty()) return false;
  const QRegularExpression pattern = Pattern();
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions())
      .match(selected)
      .hasMatch();
}

// When the selection is not a match this only moves to the next one, so the first press may select
// and the second replace. The replacement goes in as plain text, with no references to captured
// groups.
void FindBar::ReplaceCurrent() {
  if (SelectionIsMatch()) editor_->textCursor().insertText(replaceField_->text());
  FindNext();
}

int FindBar::ReplaceAll() {
  if (findField_->text().isEmpty()) return 0;
  QTextCursor edit(editor_->document());
  // Edits made through other cursors of the same document join this block, so one undo takes back
  // every replacement.
  edit.beginEditBlock();
  int count = 0;
  for (QTextCursor found = FindFrom(QTextCursor(editor_->document()), Flags()); !found.isNull();
       found = FindFrom(found, Flags())) {
    // insertText leaves `found` right after the new text, so the search never enters it: replacing
    // a with aa comes to an end.
    found.insertText(replaceField_->text());
    ++count;
  }
  edit.endEditBlock();
  UpdateMatches();
  // Set after UpdateMatches, which writes a note of its own.
  note_->setText(QStringLiteral("%1 replaced").arg(count));
  return count;
}

// Esc arrives here from a field of the bar that does not use it.
void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace ombrix
