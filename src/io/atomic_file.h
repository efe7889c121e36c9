// Writing a file whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target only once every byte is on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrix {

struct ByteRange {
  const uint8_t* data;
  size_t size;
};

enum class WriteStatus { kWritten, kFailed, kStopped };

// Writes the parts in order. On failure `reason` says why; on failure or stop
// the target is as it was and the temporary file is gone. An existing target
// keeps its permissions and, where the process may, its owner and group; it
// must be a regular file this user may write. A symbolic link stays one: the
// file it names is written, whether or not that file exists yet.
// `stopRequested` is asked between large pieces.
WriteStatus WriteFileAtomically(const std::string& path, const std::vector<ByteRange>& parts,
                                std::string& reason, const std::function<bool()>& stopRequested = {});

// Removes the temporary file of a write in progress, if any; safe to call from
// a signal handler.
void RemovePendingTemporaryFile();

}  // namespace ombrix
