/*
 * Lays out the progress dialog in dialog units and passes text, time and percent on to its child
 * widgets. Pressing the button calls the given function and locks the text line, so later SetText
 * calls have no effect.
 */
#include "platform/qt/progress_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/qt/dialog_units.h"
#include "platform/qt/icons.h"
#include "platform/qt/progress_bar_canvas.h"
#include "platform/qt/template_fonts.h"

namespace ombrix {

namespace {

constexpr int kIconPixels = 32;

QLabel* AddLabel(QWidget* dialog, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, dialog);
  // Text from outside is shown as it is, never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner, void (*pressStop)())
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Ombrix"));
  setAttribute(Qt::WA_QuitOnClose, false);
  // The font must be set first, as the dialog units are derived from it.
  setFont(DialogFont());
  const DialogUnits units(font());
  setFixedSize(units.X(149), units.Y(62));

  auto* stop = new QPushButton(QStringLiteral("Stop!"), this);
  stop->setGeometry(units.Rect(108, 44, 37, 14));
  stop->setDefault(true);
  text_ = AddLabel(this, QString(), units.Rect(35, 9, 103, 9));
  // Pressed once, the button has done its part: the text says the stop is
  // under way until the run ends or the script heeds it.
  connect(stop, &QPushButton::clicked, this, [this, stop, pressStop] {
    pressStop();
    // Never reset: a dialog that has been stopped keeps its text until it is destroyed.
    stopping_ = true;
    stop->setEnabled(false);
    text_->setText(QStringLiteral("Stopping..."));
  });
  canvas_ = new ProgressBarCanvas(this);
  canvas_->setGeometry(units.Rect(34, 21, 110, 16));
  auto* icon = new QLabel(this);
  icon->setPixmap(OmbrixIcon129().pixmap(kIconPixels, kIconPixels));
  // The place scales with the font, while the size stays in pixels to match the pixmap.
  icon->setGeometry(units.X(5), units.Y(6), kIconPixels, kIconPixels);
  elapsed_ = AddLabel(this, QStringLiteral("00:00:00"), units.Rect(35, 47, 30, 7));

  // The template places the dialog relative to its owner's client area.
  const QPoint origin = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // Without an owner the offset counts from the screen origin.
  move(origin + QPoint(units.X(100), units.Y(80)));
}

void ProgressDialog::SetElapsed(const QString& hhmmss) { elapsed_->setText(hhmmss); }

void ProgressDialog::SetText(const QString& text) {
  if (!stopping_) text_->setText(text);
}

// Paints before returning, so the bar moves even while no events are being processed.
void ProgressDialog::DrawBar(unsigned percent, bool filling) { canvas_->Draw(percent, filling); }

}  // namespace ombrix
