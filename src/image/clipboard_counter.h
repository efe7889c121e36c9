// The clipboard change counter: 1 when the program starts, raised at every
// clipboard change, cleared by SAVEIMAGE to "CLIPBOARD". LOADIMAGE from the
// clipboard waits while it is 0, so that a script does not take back the image
// it has just put there. It lives for the whole process, across runs.
#pragma once

#include <cstdint>

namespace ombrix {

// Called by the platform at every clipboard change notification.
void ClipboardChanged();

uint16_t ClipboardChangeCount();

// SAVEIMAGE has put an image on the clipboard.
void ClearClipboardChanges();

}  // namespace ombrix
