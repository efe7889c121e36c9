/*
 * Shows the Markdown reference in a text browser and finds places in it by cursors over the
 * browser's document. The contents list keeps the character position of each heading, and choosing
 * an entry scrolls there. ShowTopic ranks all the mentions of a word to pick the best place, while
 * FindText steps from the browser's cursor, which thus holds the state of the search between
 * calls.
 */
#include "app/help_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVBoxLayout>

namespace ombrix {

namespace {

// Holds the character position of a heading's block in the document, not the number of the block.
constexpr int kBlockRole = Qt::UserRole;

bool InTable(const QTextCursor& cursor) { return cursor.currentTable() != nullptr; }

}  // namespace

// The search is for the two characters as they stand, not for an expression. Outside tables the
// pair is left alone. Passing on the character format keeps the look of the text around it, such
// as that of code.
void UnescapeTablePipes(QTextDocument* document) {
  const QString escaped = QStringLiteral("\\|");
  QTextCursor edit(document);
  edit.beginEditBlock();
  for (QTextCursor found = document->find(escaped); !found.isNull(); found = document->find(escaped, found))
    if (InTable(found)) found.insertText(QStringLiteral("|"), found.charFormat());
  edit.endEditBlock();
}

HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      browser_(new QTextBrowser(this)),
      contents_(new QListWidget(this)),
      search_(new QLineEdit(this)),
      searchNote_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Ombrix Help"));
  browser_->setOpenExternalLinks(true);
  browser_->setMarkdown(LanguageReference());
  UnescapeTablePipes(browser_->document());
  search_->setPlaceholderText(QStringLiteral("Search"));
  search_->setClearButtonEnabled(true);
  // Comes after UnescapeTablePipes, since each pair replaced there shortens the text by one
  // character: with three pairs before a heading, a position taken earlier would be three too far.
  FillContents();

  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(search_);
  sideLayout->addWidget(searchNote_);
  searchNote_->hide();
  sideLayout->addWidget(contents_);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(side);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 3);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  connect(contents_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // The item is null when the list has no current entry.
    if (item) ShowPosition(item->data(kBlockRole).toInt(), 0);
  });
  connect(search_, &QLineEdit::returnPressed, this, [this] { FindText(search_->text()); });
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Typing narrows from where the last match began.
    QTextCursor from = browser_->textCursor();
    // A search starts after the selection, so it would pass over the match it should extend. With
    // "pri" selected from 40 to 43, "prin" has to be sought from 40. Enter keeps the selection and
    // so goes on to the next match.
    from.setPosition(from.selectionStart());
    browser_->setTextCursor(from);
    FindText(text);
  });

  const QSize screen = QGuiApplication::primaryScreen()->availableSize();
  // Three quarters of the screen, but at most 1100 wide: a width of 1280 gives 960, and 1920 gives
  // 1100 rather than 1440.
  resize(qMin(1100, screen.width() * 3 / 4), screen.height() * 3 / 4);
}

QString HelpWindow::LanguageReference() {
  QFile file(QStringLiteral(":/help/language.md"));
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

void HelpWindow::FillContents() {
  for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    // Level 0 is ordinary text. Headings are indented by two spaces for each level below the
    // first, so level 3 gets four.
    if (level == 0) continue;
    auto* item = new QListWidgetItem(QString(2 * (level - 1), QLatin1Char(' ')) + block.text(), contents_);
    item->setData(kBlockRole, block.position());
  }
}

// Scrolls the place to the top of the window and selects it.
void HelpWindow::ShowPosition(int position, int length) {
  QTextCursor cursor(browser_->document());
  cursor.setPosition(position);
  cursor.setPosition(position + length, QTextCursor::KeepAnchor);
  browser_->setTextCursor(cursor);
  QScrollBar* bar = browser_->verticalScrollBar();
  // Scrolling to the very end first makes ensureCursorVisible come back up just far enough, which
  // leaves the place at the top edge. A place on the last page is already in view and stays where
  // it is.
  bar->setValue(bar->maximum());
  browser_->ensureCursorVisible();
}

bool HelpWindow::ShowTopic(const QString& word) {
  if (word.isEmpty()) return false;
  QTextDocument* document = browser_->document();
  const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                 QRegularExpression::CaseInsensitiveOption);
  QTextCursor first, row;
  for (QTextCursor found = document->find(whole); !found.isNull(); found = document->find(whole, found)) {
    // A heading wins at once, even after earlier mentions in text or tables; without one, the loop
    // runs through the whole reference before the choice is made.
    if (found.block().blockFormat().headingLevel() > 0) {
      ShowPosition(found.block().position(), 0);
      return true;
    }
    if (first.isNull()) first = found;
    // The cursor stands at the end of the match, so its position in the block equals the length of
    // the match only when the match begins the cell. A three-letter word at the start ends at 3;
    // after "the " it ends at 7 and is no row title. Column 0 keeps out mentions in the other
    // cells.
    if (row.isNull() && InTable(found) && found.positionInBlock() == found.selectedText().size() &&
        found.currentTable()->cellAt(found).column() == 0)
      row = found;
  }
  const QTextCursor best = row.isNull() ? first : row;
  if (best.isNull()) return false;
  ShowPosition(best.selectionStart(), static_cast<int>(best.selectedText().size()));
  return true;
}

bool HelpWindow::FindText(const QString& text) {
  // Hidden first, so that an old "No matches" does not outlast an emptied field or a later match.
  searchNote_->hide();
  if (text.isEmpty()) return false;
  QTextDocument* document = browser_->document();
  QTextCursor found = document->find(text, browser_->textCursor());
  // Starts again from the top of the document, so a match before the cursor is found too.
  if (found.isNull()) found = document->find(text, 0);
  if (found.isNull()) {
    searchNote_->setText(QStringLiteral("No matches"));
    searchNote_->show();
    return false;
  }
  browser_->setTextCursor(found);
  browser_->ensureCursorVisible();
  return true;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace ombrix
