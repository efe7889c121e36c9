// GETFILENAME's open-file dialog.
#pragma once

#include <string>

class QWidget;

namespace ombrix {

// The file chosen in a dialog titled `title` over `owner`, or empty on
// Cancel. The file need not exist; the path comes back in the file system's
// own encoding, so that the script can open it.
std::string AskForOpenFileName(QWidget* owner, const std::string& title);

}  // namespace ombrix
