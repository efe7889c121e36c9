/*
 * Moves metadata between image files and image blocks, with exiv2 parsing and writing the EXIF. On
 * loading, a codec's raw bytes become a PhotoMetadata attached to the decoded block; on saving, an
 * edited copy is made for the writer, and for TIFF the tags are merged into the finished file. The
 * functions that parse or encode EXIF silence exiv2's log first and catch its exceptions, so
 * unreadable metadata gives an empty or neutral answer instead of ending the load or save.
 */
#include "image/photo_codec.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <utility>

#include "image/decoded_image.h"

namespace ombrix {

namespace {

constexpr char kExifMark[] = "Exif\0\0";
// Without the terminator the literal adds, so that the comparison covers just the four letters and
// two zero bytes.
constexpr size_t kExifMarkLength = 6;
constexpr uint16_t kUpright = 1;

// exiv2 tells of every oddity on standard error; the files are other
// programs' and the script's output is ours.
void QuietExiv2() {
  // The initialiser of a local static runs once, so later calls cost only a check.
  static const bool quiet = (Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute), true);
  (void)quiet;
}

const Exiv2::ExifKey& OrientationKey() {
  static const Exiv2::ExifKey key("Exif.Image.Orientation");
  return key;
}

// The tags of a TIFF's first directory that describe its own pixels, or
// what is carried apart: a photo's EXIF takes none of them along.
const char* const kTiffOwnTags[] = {
    "Exif.Image.NewSubfileType", "Exif.Image.SubfileType", "Exif.Image.ImageWidth", "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample", "Exif.Image.Compression", "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder", "Exif.Image.StripOffsets", "Exif.Image.SamplesPerPixel", "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts", "Exif.Image.PlanarConfiguration", "Exif.Image.Predictor", "Exif.Image.ColorMap",
    "Exif.Image.TileWidth", "Exif.Image.TileLength", "Exif.Image.TileOffsets", "Exif.Image.TileByteCounts",
    "Exif.Image.ExtraSamples", "Exif.Image.SampleFormat", "Exif.Image.InkSet", "Exif.Image.JPEGTables",
    "Exif.Image.InterColorProfile", "Exif.Image.XMLPacket", "Exif.Image.Orientation",
    "Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit",
};

// Compares whole keys, group included: a tag of the same name in another group, such as a
// thumbnail's, does not match.
bool IsTiffOwnTag(const Exiv2::Exifdatum& datum) {
  for (const char* tag : kTiffOwnTags)
    if (datum.key() == tag) return true;
  return false;
}

// exiv2 rewrites the data in place when it can, into the blob otherwise.
std::vector<uint8_t> Edited(const std::vector<uint8_t>& exif) {
  QuietExiv2();
  try {
    Exiv2::ExifData data;
    // The byte order is kept for encoding, so that the edited EXIF stays in the order it came in.
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, exif.data(), static_cast<uint32_t>(exif.size()));
    const auto orientation = data.findKey(OrientationKey());
    // Only an existing tag is changed; EXIF without an Orientation does not gain one.
    if (orientation != data.end()) *orientation = kUpright;
    Exiv2::ExifThumb(data).erase();
    std::vector<uint8_t> inPlace = exif;
    Exiv2::Blob blob;
    // An empty blob means the changes fitted into the copy passed in, which then holds the result;
    // otherwise the blob holds a newly built structure.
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
    // A tag can be present without a value, and reading its first value would then fail.
    if (orientation == data.end() || orientation->count() < 1) return kUpright;
    const long value = orientation->toLong();
    // Values outside the eight defined ones, such as 0 or 9, count as upright.
    return value >= 1 && value <= 8 ? static_cast<uint16_t>(value) : kUpright;
  } catch (const std::exception&) {
    return kUpright;
  }
}

std::vector<uint8_t> ExifOfTiff(const uint8_t* data, size_t size) {
  QuietExiv2();
  try {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    const Exiv2::ByteOrder order = Exiv2::TiffParser::decode(exif, iptc, xmp, data, static_cast<uint32_t>(size));
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward only past tags it keeps.
    for (auto datum = exif.begin(); datum != exif.end();)
      datum = IsTiffOwnTag(*datum) ? exif.erase(datum) : std::next(datum);
    if (exif.empty()) return {};
    Exiv2::Blob blob;
    // There is no earlier EXIF block to update here, so this overload builds one from the
    // remaining tags alone.
    Exiv2::ExifParser::encode(blob, order, exif);
    return std::vector<uint8_t>(blob.begin(), blob.end());
  } catch (const std::exception&) {
    return {};
  }
}

bool AddExifToTiff(const PhotoMetadata& photo, std::vector<uint8_t>& tiff) {
  QuietExiv2();
  try {
    Exiv2::ExifData own, added;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    const Exiv2::ByteOrder order =
        Exiv2::TiffParser::decode(own, iptc, xmp, tiff.data(), static_cast<uint32_t>(tiff.size()));
    Exiv2::ExifParser::decode(added, photo.exif.data(), static_cast<uint32_t>(photo.exif.size()));
    // Indexing by key finds the file's tag or creates it, so the photo's value replaces one
    // already there; tags that describe the pixels are left as the writer set them.
    for (const Exiv2::Exifdatum& datum : added)
      if (!IsTiffOwnTag(datum)) own[datum.key()].setValue(&datum.value());
    // The packet as it came, not as exiv2 would write it again.
    xmp.clear();
    xmp.setPacket(std::string(photo.xmp.begin(), photo.xmp.end()));
    xmp.usePacket(true);
    Exiv2::MemIo written;
    // The encoder may change the buffer it is given, so it works on a copy and `tiff` stays whole
    // if encoding fails.
    std::vector<uint8_t> inPlace = tiff;
    const Exiv2::WriteMethod method = Exiv2::TiffParser::encode(
        written, inPlace.data(), static_cast<uint32_t>(inPlace.size()), order, own, iptc, xmp);
    // Non-intrusive means that the copy was updated in place and `written` holds nothing; any
    // other method puts the whole new file into `written`.
    if (method == Exiv2::wmNonIntrusive) {
      tiff = std::move(inPlace);
      return true;
    }
    if (written.size() == 0) return false;
    // Reading starts at the current position, so it is set back to the beginning after the write.
    written.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf bytes = written.read(static_cast<long>(written.size()));
    tiff.assign(bytes.pData_, bytes.pData_ + bytes.size_);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

ImageReadResult WithPhoto(ImageReadResult read, PhotoMetadata photo, uint16_t orientation) {
  if (read.status != ImageReadStatus::kLoaded) return read;
  photo.orientation = orientation ? orientation : ExifOrientation(photo.exif);
  // An orientation other than 1 is worth carrying even without profile, EXIF or XMP, as Upright
  // reads it from the block.
  if (photo.Empty() && photo.orientation == kUpright) return read;
  try {
    if (CarryPhoto(read.block, std::make_shared<const PhotoMetadata>(std::move(photo)))) return read;
  } catch (const std::bad_alloc&) {
  }
  // Reached both when CarryPhoto returns false and when an allocation throws: the image is given
  // up rather than returned without its metadata.
  return Discard(read.block, {ImageReadStatus::kNoMemory, nullptr, {}});
}

PhotoMetadata PhotoToWrite(const EncodedFile& file) {
  PhotoMetadata written;
  if (!file.photo) return written;
  written.icc = file.photo->icc;
  written.xmp = file.photo->xmp;
  // If the EXIF cannot be edited, Edited returns nothing and the profile and XMP are still
  // written.
  if (!file.photo->exif.empty()) written.exif = Edited(file.photo->exif);
  return written;
}

}  // namespace ombrix
