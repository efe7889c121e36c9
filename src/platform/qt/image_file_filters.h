// The name filters of the dialogs that choose image files, from the formats
// LOADIMAGE reads.
#pragma once

#include <QStringList>

namespace ombrix {

// One filter for each format SAVEIMAGE writes, in the order of
// ImageFormats(), which lists those first: "PNG (*.png)".
QStringList ImageFormatFilters();

// "Images (*.bmp *.png ...)", then one filter for each format read, then
// "All files (*)".
QStringList ImageFileFilters();

// "Reads BMP, PNG, ...\nWrites BMP, PNG, ...": the formats by name, for the
// About box.
QString ImageFormatSummary();

}  // namespace ombrix
