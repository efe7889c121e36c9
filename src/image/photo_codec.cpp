#include "image/photo_codec.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "image/decoded_image.h"

namespace ombrix {

namespace {

constexpr char kExifMark[] = "Exif\0\0";
constexpr size_t kExifMarkLength = 6;
constexpr uint16_t kUpright = 1;

// exiv2 tells of every oddity on standard error; the files are other
// programs' and the script's output is ours.
void QuietExiv2() {
  static const bool quiet = (Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute), true);
  (void)quiet;
}

const Exiv2::ExifKey& OrientationKey() {
  static const Exiv2::ExifKey key("Exif.Image.Orientation");
  return key;
}

// exiv2 rewrites the data in place when it can, into the blob otherwise.
std::vector<uint8_t> Edited(const std::vector<uint8_t>& exif) {
  QuietExiv2();
  try {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, exif.data(), static_cast<uint32_t>(exif.size()));
    const auto orientation = data.findKey(OrientationKey());
    if (orientation != data.end()) *orientation = kUpright;
    Exiv2::ExifThumb(data).erase();
    std::vector<uint8_t> inPlace = exif;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, inPlace.data(), static_cast<uint32_t>(inPlace.size()), order, data);
    return blob.empty() ? inPlace : std::vector<uint8_t>(blob.begin(), blob.end());
  } catch (const std::exception&) {
    return {};  // what cannot be read cannot be written sound
  }
}

}  // namespace

std::vector<uint8_t> ExifFrom(const uint8_t* data, size_t size) {
  if (size >= kExifMarkLength && std::memcmp(data, kExifMark, kExifMarkLength) == 0)
    data += kExifMarkLength, size -= kExifMarkLength;
  return std::vector<uint8_t>(data, data + size);
}

uint16_t ExifOrientation(const std::vector<uint8_t>& exif) {
  if (exif.empty()) return kUpright;
  QuietExiv2();
  try {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, exif.data(), static_cast<uint32_t>(exif.size()));
    const auto orientation = data.findKey(OrientationKey());
    if (orientation == data.end() || orientation->count() < 1) return kUpright;
    const long value = orientation->toLong();
    return value >= 1 && value <= 8 ? static_cast<uint16_t>(value) : kUpright;
  } catch (const std::exception&) {
    return kUpright;
  }
}

ImageReadResult WithPhoto(ImageReadResult read, PhotoMetadata photo, uint16_t orientation) {
  if (read.status != ImageReadStatus::kLoaded) return read;
  photo.orientation = orientation ? orientation : ExifOrientation(photo.exif);
  if (photo.Empty() && photo.orientation == kUpright) return read;
  try {
    if (CarryPhoto(read.block, std::make_shared<const PhotoMetadata>(std::move(photo)))) return read;
  } catch (const std::bad_alloc&) {
  }
  return Discard(read.block, {ImageReadStatus::kNoMemory, nullptr, {}});
}

PhotoMetadata PhotoToWrite(const EncodedFile& file) {
  PhotoMetadata written;
  if (!file.photo) return written;
  written.icc = file.photo->icc;
  written.xmp = file.photo->xmp;
  if (!file.photo->exif.empty()) written.exif = Edited(file.photo->exif);
  return written;
}

}  // namespace ombrix
