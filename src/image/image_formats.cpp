/*
 * Holds the table of image formats and picks from it a reader by content or a writer by file name.
 * Reading sniffs the first bytes, ignores the name and passes the reader's result through Upright;
 * saving looks only at the extension. BMP is the fallback on both paths. The other formats reach
 * their codecs through Codecs, and when that yields none, its reason becomes the reason of the
 * failed read or write.
 */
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

// Fills BMP's place in the table. ForeignFormatOf starts after that entry, since this test would
// claim every file before the real signatures were tried.
bool AnyContent(const uint8_t*, size_t) { return true; }

// The length is passed in because TIFF signatures contain zero bytes, where a string length would
// stop. The size test matters as the caller's buffer is zero-filled: a three-byte file "II*" would
// otherwise match "II*\0".
bool StartsWith(const uint8_t* head, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(head, magic, length) == 0;
}

bool IsPng(const uint8_t* head, size_t size) { return StartsWith(head, size, "\x89PNG\r\n\x1a\n", 8); }
bool IsJpeg(const uint8_t* head, size_t size) { return StartsWith(head, size, "\xff\xd8\xff", 3); }
// II marks little-endian and MM big-endian files; the 16-bit number after it is 42 ('*') for
// classic TIFF and 43 ('+') for BigTIFF.
bool IsTiff(const uint8_t* head, size_t size) {
  return StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4) ||
         StartsWith(head, size, "II+\0", 4) || StartsWith(head, size, "MM\0+", 4);
}
bool IsWebp(const uint8_t* head, size_t size) {
  // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so they are skipped.
  return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

bool IsGif(const uint8_t* head, size_t size) {
  return StartsWith(head, size, "GIF87a", 6) || StartsWith(head, size, "GIF89a", 6);
}

// An ISO base media file whose brand (major, as a file starts) is one of `brands`.
bool HasBrand(const uint8_t* head, size_t size, std::initializer_list<const char*> brands) {
  // The first box starts with its 4-byte size, then "ftyp", then the major brand at byte 8, so 12
  // bytes are needed. The compatible brands after it are not consulted.
  if (size < 12 || std::memcmp(head + 4, "ftyp", 4) != 0) return false;
  for (const char* brand : brands)
    if (std::memcmp(head + 8, brand, 4) == 0) return true;
  return false;
}
bool IsHeif(const uint8_t* head, size_t size) {
  return HasBrand(head, size, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"});
}
bool IsAvif(const uint8_t* head, size_t size) { return HasBrand(head, size, {"avif", "avis"}); }

// Taking the codec as a template argument yields a plain function for each one, which is what the
// table's function pointers require.
template <CodecFunctions ForeignCodecs::*codec>
ImageReadResult ReadForeign(ByteSource& source) {
  std::string reason;
  const ForeignCodecs* codecs = Codecs(reason);
  return codecs ? (codecs->*codec).read(source) : Refused(reason);
}

template <CodecFunctions ForeignCodecs::*codec>
bool WriteForeign(const ImageRecord& image, int quality, EncodedFile& file) {
  const ForeignCodecs* codecs = Codecs(file.reason);
  // Without codecs this returns false, with the reason already placed in `file` by the call above.
  return codecs && (codecs->*codec).write(image, quality, file);
}

}  // namespace

const std::vector<ImageFormat>& ImageFormats() {
  // Built on the first call and kept until the program ends, so references and pointers to entries
  // stay valid. BMP must stay in front: the fallbacks take front(), and content matching begins at
  // index 1. HEIF and AVIF share one codec; their null writer is what marks them as read only.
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

namespace {

// The name's extension, after the last full stop of its last part, or null.
const char* ExtensionOf(const std::string& name) {
  // The dot must follow the last separator: "photos.d/cover" has no extension, while "a.tar.gz"
  // has "gz". The result points into `name` and is valid only as long as that string is unchanged.
  const size_t dot = name.rfind('.');
  const size_t slash = name.find_last_of("/\\");
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.c_str() + dot + 1 : nullptr;
}

// The format of the table the extension names, with a writer or only read.
const ImageFormat* FormatOfExtension(const char* extension, bool written) {
  // Accepting null lets FormatForName pass on ExtensionOf's result unchecked.
  if (!extension) return nullptr;
  for (const ImageFormat& format : ImageFormats())
    for (const char* known : format.extensions)
      if ((format.write != nullptr) == written && strcasecmp(extension, known) == 0) return &format;
  return nullptr;
}

// Image formats that the table neither reads nor writes, by extension. Only
// asked when no writer takes the extension, so a format given a writer
// leaves this list by itself.
struct OtherFormat {
  const char* extension;
  const char* name;
};
constexpr OtherFormat kOtherImageFormats[] = {
    {"gif", "GIF"},        {"jxl", "JPEG XL"},   {"ico", "ICO"},        {"cur", "ICO"},
    {"tga", "TGA"},        {"jp2", "JPEG 2000"}, {"j2k", "JPEG 2000"},  {"psd", "Photoshop"},
    {"pcx", "PCX"},        {"ppm", "PPM"},       {"pgm", "PGM"},        {"pbm", "PBM"},
    {"pnm", "PNM"},        {"xcf", "GIMP"},      {"svg", "SVG"},        {"exr", "OpenEXR"},
    {"hdr", "Radiance HDR"}, {"dds", "DDS"},     {"qoi", "QOI"},        {"xpm", "XPM"},
    {"xbm", "XBM"},        {"dng", "DNG"},       {"cr2", "camera raw"}, {"nef", "camera raw"},
    {"arw", "camera raw"}, {"emf", "EMF"},       {"wmf", "WMF"},        {"bpg", "BPG"},
};

}  // namespace

const ImageFormat& FormatForName(const std::string& name) {
  // Only formats with a writer are searched, so "a.heic" comes out as BMP here. WriteImageFile
  // therefore asks UnwrittenFormatReason first and stops if it gives a reason.
  const ImageFormat* format = FormatOfExtension(ExtensionOf(name), true);
  return format ? *format : ImageFormats().front();
}

std::string UnwrittenFormatReason(const std::string& name) {
  const char* extension = ExtensionOf(name);
  if (!extension || FormatOfExtension(extension, true)) return {};
  const char* unwritten = nullptr;
  // The table's own name takes precedence over the list below. "a.HEIC" finds the HEIF entry and
  // gives "Ombrix does not write HEIF files; it writes Windows BMP, PNG, JPEG, TIFF, WebP, GIF".
  if (const ImageFormat* readOnly = FormatOfExtension(extension, false)) unwritten = readOnly->name;
  for (const OtherFormat& other : kOtherImageFormats)
    if (!unwritten && strcasecmp(extension, other.extension) == 0) unwritten = other.name;
  if (!unwritten) return {};
  std::string written;
  for (const ImageFormat& format : ImageFormats())
    if (format.write) written += (written.empty() ? "" : ", ") + std::string(format.name);
  return std::string("Ombrix does not write ") + unwritten + " files; it writes " + written;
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
  // The recognisers get the count actually read, not the buffer's size, so the zero padding never
  // counts as content.
  const ImageFormat* format = ForeignFormatOf(head, got);
  return Upright((format ? *format : ImageFormats().front()).read(source));
}

}  // namespace ombrix
