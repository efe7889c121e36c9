// The help window: the language reference, docs/language.md, built into the
// program as a resource, with a list of its contents, a search field, and a
// way to open it at a word (F1 in the editor). Esc closes it.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTextDocument;

namespace ombrix {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own that stays with `owner` and closes with it.
  explicit HelpWindow(QWidget* owner);

  // The reference as Markdown text.
  static QString LanguageReference();

  // Shows the part of the reference about `word`: the heading that names it,
  // else the table row it begins, else its first mention; false when the
  // reference does not have it (the window then stays where it was).
  bool ShowTopic(const QString& word);
  // Finds `text` after the current place, round the end; false when absent.
  bool FindText(const QString& text);

  QTextBrowser* Browser() const { return browser_; }
  QListWidget* Contents() const { return contents_; }
  QLineEdit* SearchField() const { return search_; }
  QLabel* SearchNote() const { return searchNote_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillContents();
  void ShowPosition(int position, int length);

  QTextBrowser* browser_;
  QListWidget* contents_;
  QLineEdit* search_;
  QLabel* searchNote_;  // says when the text is nowhere
};

// Markdown tables write a "|" inside a cell as "\|"; the reference shows it
// as the operator it is.
void UnescapeTablePipes(QTextDocument* document);

}  // namespace ombrix
