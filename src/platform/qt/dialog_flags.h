// The program's dialogs and message boxes have a title and a close box, no
// minimise or maximise buttons.
#pragma once

#include <Qt>

namespace ombrix {

inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace ombrix
