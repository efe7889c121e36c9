// Reading an image file whole, and replacing a file only once its new contents
// are completely written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace ombrix {

struct FreeBytes {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};
using FileBytes = std::unique_ptr<uint8_t[], FreeBytes>;

enum class ReadStatus { kRead, kFailed, kNoMemory };

// Opens `path` for reading only, so read-only files load. Reads at most the
// first 4 GiB: nothing an image block can hold lies beyond.
ReadStatus ReadWholeFile(const std::string& path, FileBytes& bytes, size_t& size);

struct ByteRange {
  const uint8_t* data;
  size_t size;
};

// Writes the parts to a temporary file beside `path` and renames it over
// `path` once everything is on disk; on any failure `path` is left as it was
// and false is returned. An existing target keeps its permissions, must be
// writable, and is followed when it is a symbolic link.
bool ReplaceFile(const std::string& path, std::initializer_list<ByteRange> parts);

}  // namespace ombrix
