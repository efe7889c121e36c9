// Where a window of a run opens so that it leaves the script's text in
// sight: the debugger's current line is there.
#pragma once

#include <QRect>

namespace ombrix {

// `asked` when it does not cover `text`; otherwise the same size beside
// `editor` (the main window's frame), then beside `text` itself, whichever
// first lies within `available` clear of the text; when none does, the
// place within `available` that covers the least of it.
QRect ClearOfText(const QRect& asked, const QRect& editor, const QRect& text, const QRect& available);

}  // namespace ombrix
