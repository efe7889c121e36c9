// The help window: the language reference, docs/language.md, built into the
// program as a resource.
#pragma once

#include <QTextBrowser>

namespace ombrix {

class HelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  // A window of its own that stays with `owner` and closes with it.
  explicit HelpWindow(QWidget* owner);

  // The reference as Markdown text.
  static QString LanguageReference();
};

}  // namespace ombrix
