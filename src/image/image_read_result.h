// What a decoder hands back: a complete image block, or why there is none.
#pragma once

#include <string>

#include "image/image_record.h"
#include "io/byte_source.h"

namespace ombrix {

enum class ImageReadStatus { kLoaded, kInvalid, kNoMemory, kStopped };

struct ImageReadResult {
  ImageReadStatus status;
  ImageBlock* block;   // when loaded: one reference, for AttachBlock
  std::string reason;  // why not, in the decoder's words
};

inline ImageReadResult Refused(std::string reason) { return {ImageReadStatus::kInvalid, nullptr, std::move(reason)}; }

// The source could not be read: stopped, or its reason.
inline ImageReadResult SourceFailure(const ByteSource& source) {
  return {source.WasStopped() ? ImageReadStatus::kStopped : ImageReadStatus::kInvalid, nullptr, source.Reason()};
}

}  // namespace ombrix
