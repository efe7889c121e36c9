#include "image/image_formats.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/foreign_codecs.h"
#include "image/orientation.h"

namespace ombrix {

namespace {

bool AnyContent(const uint8_t*, size_t) { return true; }

bool StartsWith(const uint8_t* head, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(head, magic, length) == 0;
}

bool IsPng(const uint8_t* head, size_t size) { return StartsWith(head, size, "\x89PNG\r\n\x1a\n", 8); }
bool IsJpeg(const uint8_t* head, size_t size) { return StartsWith(head, size, "\xff\xd8\xff", 3); }
bool IsTiff(const uint8_t* head, size_t size) {
  return StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4) ||
         StartsWith(head, size, "II+\0", 4) || StartsWith(head, size, "MM\0+", 4);
}
bool IsWebp(const uint8_t* head, size_t size) {
  return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

bool IsGif(const uint8_t* head, size_t size) {
  return StartsWith(head, size, "GIF87a", 6) || StartsWith(head, size, "GIF89a", 6);
}

// An ISO base media file whose brand (major, as a file starts) is one of `brands`.
bool HasBrand(const uint8_t* head, size_t size, std::initializer_list<const char*> brands) {
  if (size < 12 || std::memcmp(head + 4, "ftyp", 4) != 0) return false;
  for (const char* brand : brands)
    if (std::memcmp(head + 8, brand, 4) == 0) return true;
  return false;
}
bool IsHeif(const uint8_t* head, size_t size) {
  return HasBrand(head, size, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"});
}
bool IsAvif(const uint8_t* head, size_t size) { return HasBrand(head, size, {"avif", "avis"}); }

template <CodecFunctions ForeignCodecs::*codec>
ImageReadResult ReadForeign(ByteSource& source) {
  std::string reason;
  const ForeignCodecs* codecs = Codecs(reason);
  return codecs ? (codecs->*codec).read(source) : Refused(reason);
}

template <CodecFunctions ForeignCodecs::*codec>
bool WriteForeign(const ImageRecord& image, int quality, EncodedFile& file) {
  const ForeignCodecs* codecs = Codecs(file.reason);
  return codecs && (codecs->*codec).write(image, quality, file);
}

}  // namespace

const std::vector<ImageFormat>& ImageFormats() {
  static const std::vector<ImageFormat> formats = {
      {"Windows BMP", {"bmp"}, AnyContent, ReadBmpFile, WriteBmpFile},
      {"PNG", {"png"}, IsPng, ReadForeign<&ForeignCodecs::png>, WriteForeign<&ForeignCodecs::png>},
      {"JPEG", {"jpg", "jpeg"}, IsJpeg, ReadForeign<&ForeignCodecs::jpeg>, WriteForeign<&ForeignCodecs::jpeg>},
      {"TIFF", {"tif", "tiff"}, IsTiff, ReadForeign<&ForeignCodecs::tiff>, WriteForeign<&ForeignCodecs::tiff>},
      {"WebP", {"webp"}, IsWebp, ReadForeign<&ForeignCodecs::webp>, WriteForeign<&ForeignCodecs::webp>},
      {"GIF", {"gif"}, IsGif, ReadForeign<&ForeignCodecs::gif>, WriteForeign<&ForeignCodecs::gif>},
      {"HEIF", {"heic", "heif"}, IsHeif, ReadForeign<&ForeignCodecs::heif>, nullptr},
      {"AVIF", {"avif"}, IsAvif, ReadForeign<&ForeignCodecs::heif>, nullptr},
  };
  return formats;
}

const ImageFormat& FormatForName(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const char* extension = name.c_str() + dot + 1;
    for (const ImageFormat& format : ImageFormats())
      for (const char* known : format.extensions)
        if (format.write && strcasecmp(extension, known) == 0) return format;
  }
  return ImageFormats().front();
}

namespace {

// The first format other than BMP that recognises the data, or null.
const ImageFormat* ForeignFormatOf(const uint8_t* head, size_t size) {
  const std::vector<ImageFormat>& formats = ImageFormats();
  for (size_t i = 1; i < formats.size(); ++i)
    if (formats[i].recognises(head, size)) return &formats[i];
  return nullptr;
}

}  // namespace

ImageReadResult ReadImage(ByteSource& source) {
  uint8_t head[kSniffBytes] = {};
  size_t got;
  if (source.Read(0, head, sizeof head, got) != SourceStatus::kRead)
    return SourceFailure(source);
  const ImageFormat* format = ForeignFormatOf(head, got);
  return Upright((format ? *format : ImageFormats().front()).read(source));
}

}  // namespace ombrix
