#include "image/image_values.h"

#include "engine/image_values.h"
#include "engine/type_codes.h"
#include "engine/values.h"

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

}  // namespace

int32_t ResolutionDpi(const BitmapInfoHeader& header) {
  return Truncate(header.biXPelsPerMeter * 0.025400000000000002 + 0.5);
}

void InstallImageValues() { InstallImageValueOperations({AssignImage, ReadMember, WriteMember}); }

}  // namespace ombrix
