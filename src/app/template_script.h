// The script File New puts into the editor: a pixel-by-pixel copy filter to
// start from.
#pragma once

#include <QString>

namespace ombrix {

// The template in the editor's form (lines ending in "\n"); with CR LF line
// ends it is 925 characters, 46 lines, the first and the last empty.
QString TemplateScript();

}  // namespace ombrix
