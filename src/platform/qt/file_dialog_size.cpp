#include "platform/qt/file_dialog_size.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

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
  // Qt's own dialog: the name takes the room the size, type and date leave.
  if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

}  // namespace ombrix
