// Placing the controls of a dialog template: the program's emblem, and texts
// in the template's rectangle, grown where the font in use needs more room
// than the template's font did, so no text is cut.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace ombrix {

// Icon 129 at 32 x 32 pixels.
void AddEmblem(QWidget* dialog, const QRect& rect);

// A plain text, shown as it stands; `wraps` breaks it at the rectangle's width.
void AddText(QWidget* dialog, const QString& text, const QRect& rect, bool wraps = false);

}  // namespace ombrix
