#include "image/image_values.h"

#include "engine/image_values.h"
#include "engine/type_codes.h"
#include "engine/values.h"
#include "image/pixel_access.h"

namespace ombrix {

namespace {

// The header of an image member's variable; reports "Error: Argument not image"
// when the variable is no DEVCON and "Error: Empty image" when it holds no image.
BitmapInfoHeader* HeaderOrReport(const NamedNode* member) {
  if (!HoldsImageRecord(member)) {
    ReportError("Error: Argument not image");
    return nullptr;
  }
  BitmapInfoHeader* header = HeaderOf(ImageOf(member));
  if (!header) ReportError("Error: Empty image");
  return header;
}

bool AssignImage(NamedNode* target, const NamedNode* source) {
  if (source == target) return true;
  const bool isImage = source->key == kDevcon || source->key == kNewImage;
  // Retain before releasing: both may already name the same block.
  if (isImage) RetainImage(ImageOf(source));
  ReleaseImage(ImageOf(target));
  if (!isImage) return false;
  ImageOf(target) = ImageOf(source);
  return true;
}

bool ReadMember(const NamedNode* member, double& value) {
  const BitmapInfoHeader* header = HeaderOrReport(member);
  if (!header) return false;
  switch (member->key) {
    case kMemberHeight: value = header->biHeight; break;
    case kMemberWidth: value = header->biWidth; break;
    case kMemberRes: value = ResolutionDpi(*header); break;
    case kMemberBitCount: value = header->biBitCount; break;
    default: value = header->biClrImportant;
  }
  return true;
}

void WriteMember(NamedNode* member, double value) {
  BitmapInfoHeader* header = HeaderOrReport(member);
  if (!header) return;
  MarkWritten(ImageOf(member).memory, ImageOf(member).header);
  if (member->key == kMemberRes) {
    header->biXPelsPerMeter = header->biYPelsPerMeter = Truncate(value * 100 * 0.39370078740157477);
  } else {
    header->biClrImportant = static_cast<uint32_t>(Truncate(value));
  }
}

// Pixels of 16 bits and more are bytes of their own, written without a look
// at the colour table; the two images must not share a block.
bool WritableApart(const ImageRecord& image) {
  const BitmapInfoHeader* header = HeaderOf(image);
  return image.bits && image.memory && header && header->biWidth > 0 && header->biHeight > 0 &&
         (header->biBitCount == 16 || header->biBitCount == 24 || header->biBitCount == 32) && HasPixelAccess(image);
}

bool PrepareParallelWrites(NamedNode* const* written, size_t writtenCount, NamedNode* const* read, size_t readCount,
                           uint32_t low, uint32_t high, bool columns, bool lines) {
  for (size_t i = 0; i < writtenCount; ++i) {
    const ImageRecord& image = ImageOf(written[i]);
    if (written[i]->key != kDevcon || !WritableApart(image)) return false;
    // Coordinates wrap: outside the image two passes could meet.
    const BitmapInfoHeader& header = *HeaderOf(image);
    if ((columns && high >= static_cast<uint32_t>(header.biWidth)) ||
        (lines && high >= static_cast<uint32_t>(header.biHeight)))
      return false;
    for (size_t j = 0; j < readCount; ++j)
      if (read[j]->key != kDevcon || ImageOf(read[j]).memory == image.memory) return false;
  }
  for (size_t i = 0; i < writtenCount; ++i) {
    const ImageRecord& image = ImageOf(written[i]);
    const auto height = static_cast<uint32_t>(HeaderOf(image)->biHeight);
    const bool within = !columns && low <= high && high < height;
    const uint32_t top = within ? low : 0, bottom = within ? high : height - 1;
    // Rows are stored bottom-up: the first line is the highest row.
    const size_t stride = static_cast<uint32_t>(image.stride);
    const uint8_t* first = image.bits + static_cast<size_t>(height - 1 - bottom) * stride;
    const uint8_t* last = image.bits + static_cast<size_t>(height - top) * stride - 1;
    MarkWritten(image.memory, first);
    MarkWritten(image.memory, last);
  }
  return true;
}

}  // namespace

int32_t ResolutionDpi(const BitmapInfoHeader& header) {
  return Truncate(header.biXPelsPerMeter * 0.025400000000000002 + 0.5);
}

void InstallImageValues() {
  InstallImageValueOperations({AssignImage, ReadMember, WriteMember, PrepareParallelWrites});
}

}  // namespace ombrix
