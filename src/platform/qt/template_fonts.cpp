/*
 * Takes the system's general and fixed-pitch fonts and sets them to 8 and 10 points for dialogs.
 */
#include "platform/qt/template_fonts.h"

#include <QFontDatabase>

namespace ombrix {

QFont DialogFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(8);
  return font;
}

QFont FixedDialogFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  return font;
}

}  // namespace ombrix
