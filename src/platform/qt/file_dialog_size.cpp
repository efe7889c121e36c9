#include "platform/qt/file_dialog_size.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

namespace ombrix {

namespace {

// In average characters and lines of the dialog's font.
constexpr int kWidthInCharacters = 130;
constexpr int kHeightInLines = 30;

}  // namespace

void SizeForColumns(QFileDialog* dialog) {
  const QFontMetrics metrics(dialog->font());
  QSize wanted(metrics.averageCharWidth() * kWidthInCharacters, metrics.lineSpacing() * kHeightInLines);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    wanted = wanted.boundedTo(screen->availableSize() * 9 / 10);
  dialog->resize(wanted.expandedTo(dialog->sizeHint()));
}

}  // namespace ombrix
