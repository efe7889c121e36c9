// File dialogs open wide enough to show their detail columns (name, size,
// type, date) without cutting them, each column as wide as its contents.
#pragma once

class QFileDialog;

namespace ombrix {

void SizeForColumns(QFileDialog* dialog);

}  // namespace ombrix
