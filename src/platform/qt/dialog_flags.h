// The program's dialogs and message boxes have a title and a close box, no
// minimise or maximise buttons, and a fixed size.
#pragma once

#include <Qt>

class QInputDialog;

namespace ombrix {

inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// An input dialog keeps the size its contents need, its field at least
// `fieldWidth` pixels wide: window managers that offer to maximise every
// resizable window then have nothing to maximise.
void FixInputDialogSize(QInputDialog& dialog, int fieldWidth = 0);

}  // namespace ombrix
