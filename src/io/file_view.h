// A private view of a file's bytes that costs no copy while the file stays as
// it is: its pages are the ones the system already holds. The file is leased
// for as long as the view lives; before another program may change or
// shorten it, the view becomes a copy of its own, so what it shows never
// changes behind its owner's back and never faults.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrix {

// Memory of `length` bytes, writable and private, showing the bytes of the
// regular file open as `fd` from `offset` on (zero past its end); null where
// a view cannot be made that way (a file of another owner, one open for
// writing elsewhere, a network file system, no room for another view...):
// the caller then reads the bytes itself. Pages not written are the system's
// own, so only the thread that made the view may write to it or free it.
uint8_t* MakeFileView(int fd, uint64_t offset, size_t length);

// Frees memory of `length` bytes at `bytes` that is page-aligned or a view:
// the view's lease and descriptor go with it.
void UnmapPages(uint8_t* bytes, size_t length);

}  // namespace ombrix
