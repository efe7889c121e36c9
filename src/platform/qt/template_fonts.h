// The fonts the dialog templates name, in their nearest Linux form.
#pragma once

#include <QFont>

namespace ombrix {

// 8-point "MS Sans Serif".
QFont DialogFont();

// "Fixedsys": fixed pitch, about 8 x 15 pixels a character on a 96-dpi screen.
QFont FixedDialogFont();

}  // namespace ombrix
