#include "app/help_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace ombrix {

HelpWindow::HelpWindow(QWidget* owner) : QTextBrowser(owner) {
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Ombrix Help"));
  setOpenExternalLinks(true);
  setMarkdown(LanguageReference());
  const QSize screen = QGuiApplication::primaryScreen()->availableSize();
  resize(qMin(900, screen.width() * 2 / 3), screen.height() * 3 / 4);
}

QString HelpWindow::LanguageReference() {
  QFile file(QStringLiteral(":/help/language.md"));
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

}  // namespace ombrix
