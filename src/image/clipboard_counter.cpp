/*
 * Keeps one file-local count that the three functions share.
 */
#include "image/clipboard_counter.h"

namespace ombrix {

namespace {
uint16_t changes = 1;
}  // namespace

// After 65535 the count wraps to 0.
void ClipboardChanged() { ++changes; }

uint16_t ClipboardChangeCount() { return changes; }

void ClearClipboardChanges() { changes = 0; }

}  // namespace ombrix
