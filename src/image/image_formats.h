// The image file formats LOADIMAGE and SAVEIMAGE know: how each is recognised
// by its content, named by extension, read and written. Everything that lists
// formats (the file dialogs among them) derives from this one table.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/image_read_result.h"
#include "image/photo_metadata.h"
#include "io/atomic_file.h"
#include "io/byte_source.h"

namespace ombrix {

// A file as an encoder lays it out: `parts` are written in order and may point
// into `bytes` or into the image block.
struct EncodedFile {
  std::vector<uint8_t> bytes;
  std::vector<ByteRange> parts;
  std::unique_ptr<uint8_t[]> held;  // an encoder's own block that `parts` may point into
  std::string reason;  // why encoding failed
  SharedPhoto photo;   // profile and metadata to write with the pixels, or null
  // Asked as long encodings go; once it says yes the encoder gives up.
  std::function<bool()> stopRequested;
  bool stopped = false;

  // What is to be written, in order: `parts`, or `bytes` when there are none.
  std::vector<ByteRange> Pieces() const { return parts.empty() ? std::vector<ByteRange>{{bytes.data(), bytes.size()}} : parts; }
  // The same, as one block.
  std::vector<uint8_t> Joined() const {
    std::vector<uint8_t> file;
    for (const ByteRange& piece : Pieces()) file.insert(file.end(), piece.data, piece.data + piece.size);
    return file;
  }

  // For the encoders: true (and `stopped`) when the encoding is to end.
  bool StopNow() {
    if (!stopRequested || !stopRequested()) return false;
    stopped = true;
    return true;
  }
  // The same, asked every so many rows.
  bool StopAt(uint32_t row) {
    constexpr uint32_t kRowsBetweenChecks = 256;
    return row % kRowsBetweenChecks == 0 && StopNow();
  }
};

// SAVEIMAGE's quality when the script gives none; any outside 1..100 counts as none.
constexpr int kNoQuality = 0;

struct ImageFormat {
  const char* name;                   // as file dialogs show it
  std::vector<const char*> extensions;  // lower case, without the full stop
  bool (*recognises)(const uint8_t* head, size_t size);  // the first kSniffBytes
  ImageReadResult (*read)(ByteSource& source);
  bool (*write)(const ImageRecord& image, int quality, EncodedFile& file);  // null: read only
};

constexpr size_t kSniffBytes = 16;

// BMP first: it is what names without a known extension are written as;
// the formats only read come last.
const std::vector<ImageFormat>& ImageFormats();

// The writer by the name's extension, without regard to case; BMP for every
// other name (those of formats only read included).
const ImageFormat& FormatForName(const std::string& name);

// Why SAVEIMAGE does not write the name: its extension says an image format
// that no writer here takes (HEIF, AVIF, JPEG XL, ICO, TGA, ...). Empty for a
// name a writer takes, one without an extension, or one of any other
// extension, which is written as BMP.
std::string UnwrittenFormatReason(const std::string& name);

// Reads whatever format the content is; BMP when no other recognises it (the
// BMP reader, as it always has, does not look at the file's type field).
ImageReadResult ReadImage(ByteSource& source);

}  // namespace ombrix
