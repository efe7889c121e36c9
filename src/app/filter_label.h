// What the Filters menu says about a script: its first comment lines.
#pragma once

#include <QString>

namespace ombrix {

struct FilterLabel {
  QString label;    // the first comment line up to its colon, or all of it
  QString toolTip;  // the comment lines at the top, joined
};

// From the script text; the label falls back to `fallback` (the file's name)
// when the script starts with no comment.
FilterLabel FilterLabelOf(const QString& text, const QString& fallback);

// The same for the script file at `path` (.BAS or plain text).
FilterLabel FilterLabelOfFile(const QString& path);

}  // namespace ombrix
