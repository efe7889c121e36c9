#include "app/about_dlg.h"

#include <QFrame>
#include <QPushButton>

#include "app/dialog_layout.h"
#include "platform/qt/dialog_flags.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/image_file_filters.h"
#include "platform/qt/template_fonts.h"
#include "version/version.h"

namespace ombrix {

// A caption with a close box, no other buttons: a modal frame.
CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, kDialogFlags) {
  setWindowTitle(QStringLiteral("About Ombrix"));
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.X(277), du.Y(156));

  AddEmblem(this, du.Rect(15, 15, 21, 20));
  AddText(this, QStringLiteral("Ombrix %1\nscript driven image filter").arg(kVersion), du.Rect(40, 20, 75, 18));

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(du.Rect(5, 55, 265, 35));

  AddText(this,
          QStringLiteral("Use a Basic like language to manipulate BMP images in the 1/4/8/24 bits format.\n"
                         "To obtain more information about Ombrix script language use help function .\n"),
          du.Rect(10, 60, 260, 18), true);
  // The designed text above names BMP alone; the program reads and writes more.
  AddText(this, ImageFormatSummary(), du.Rect(10, 95, 260, 36), true);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  ok->setGeometry(du.Rect(240, 135, 32, 15));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ombrix
