/*
 * Builds a dialog of fixed size from controls placed by hand in dialog units, without layouts. The
 * font comes first, because the units are measured from it and every position depends on them. The
 * buttons leave the modal loop through done() with their own code, while Esc takes the path of
 * reject() and ends like the Stop button.
 */
#include "platform/qt/debug_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/qt/dialog_units.h"
#include "platform/qt/latin1.h"
#include "platform/qt/template_fonts.h"

namespace ombrix {

namespace {

QPushButton* AddButton(QDialog* dialog, const char* text, const QRect& place, int code) {
  auto* button = new QPushButton(QString::fromLatin1(text), dialog);
  button->setGeometry(place);
  // The dialog is both the connection's context and the button's parent, so the captured pointer
  // cannot outlive it.
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
  return button;
}

void AddLabel(QWidget* dialog, const char* text, const QRect& place, Qt::Alignment alignment) {
  auto* label = new QLabel(QString::fromLatin1(text), dialog);
  label->setGeometry(place);
  label->setAlignment(alignment | Qt::AlignTop);
}

void FillList(QListWidget* list, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) list->addItem(FromLatin1(line));
}

}  // namespace

DebugDialog::DebugDialog(QWidget* owner, unsigned line, const std::vector<std::string>& variableLines)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Ombrix: Debug"));
  setFont(FixedDialogFont());
  // Must follow setFont. With a base width of 7 pixels, X(249) is (249 * 7 + 2) / 4 = 436 pixels.
  const DialogUnits units(font());
  setFixedSize(units.X(249), units.Y(183));

  QPushButton* proceed = AddButton(this, "Continue", units.Rect(195, 165, 50, 14), kContinue);
  proceed->setDefault(true);
  AddButton(this, "Stop", units.Rect(140, 165, 49, 14), kStop);
  AddLabel(this, "line:", units.Rect(160, 10, 20, 7), Qt::AlignRight);
  auto* lineField = new QLineEdit(QString::number(line), this);
  lineField->setReadOnly(true);
  lineField->setGeometry(units.Rect(186, 8, 30, 12));
  auto* list = new QListWidget(this);
  list->setGeometry(units.Rect(5, 35, 240, 125));
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FillList(list, variableLines);
  AddLabel(this, "Variables state", units.Rect(25, 10, 65, 8), Qt::AlignLeft);
  AddLabel(this, "Name", units.Rect(45, 25, 30, 7), Qt::AlignRight);
  AddLabel(this, "Type", units.Rect(5, 25, 19, 9), Qt::AlignLeft);
  AddLabel(this, "Contents", units.Rect(85, 25, 40, 7), Qt::AlignLeft);
  proceed->setFocus();

  // The top-left corner of the owner's client area in screen coordinates, or the screen's origin
  // without an owner.
  const QPoint origin = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(origin);
}

}  // namespace ombrix
