// The name filters of the dialogs that choose image files, from the formats
// LOADIMAGE reads.
#pragma once

#include <QStringList>

namespace ombrix {

// "Images (*.bmp *.png ...)", then one filter for each format, then
// "All files (*)".
QStringList ImageFileFilters();

}  // namespace ombrix
