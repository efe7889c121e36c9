// PNG reading through libspng. Palettes (1, 2, 4, 8 bits; 2 becomes 4), grey
// (8 bits with a grey table), colour and alpha are kept both ways (the writer
// is png_writer.cpp); transparency by tRNS counts as alpha; 16-bit samples
// are rounded to 8.
#include "image/png_codec.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/decoded_image.h"
#include "image/dib_layout.h"
#include "image/photo_codec.h"
#include "image/saved_pixels.h"
#include "io/checked_size.h"

namespace ombrix {

namespace {

constexpr size_t kChunkLimit = size_t{64} << 20;  // ancillary chunks: text, profiles
constexpr uint32_t kRowsBetweenStopChecks = 256;

// The values are those of the file's header field, which is compared with them directly, so they
// cannot be renumbered.
enum ColourType { kGrey = 0, kTrueColour = 2, kIndexed = 3, kGreyAlpha = 4, kTrueColourAlpha = 6 };

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

struct Stream {
  ByteSource& source;
  uint64_t offset;
};

// Called by libspng whenever it needs more bytes. It has to fill the whole request: a short read
// is reported as the end of the file, while 0 tells libspng to go on.
int ReadStream(spng_ctx*, void* user, void* to, size_t length) {
  auto* stream = static_cast<Stream*>(user);
  size_t got;
  if (stream->source.Read(stream->offset, static_cast<uint8_t*>(to), length, got) != SourceStatus::kRead)
    return SPNG_IO_ERROR;
  stream->offset += got;
  return got < length ? SPNG_IO_EOF : 0;
}

// What the rows and the colour table are converted by, gathered before decoding. `trns` counts
// only with `hasTrns`, and `plte` is filled only for indexed images.
struct Layout {
  spng_ihdr ihdr;
  bool hasTrns;
  spng_trns trns;
  spng_plte plte;
};

// Transparency is tested first because it makes any colour type 32 bits: a 4-bit indexed image
// stays at 4 bits, but with tRNS it becomes 32. Grey of every depth becomes 8 bits otherwise.
uint16_t BitCountFor(const Layout& layout) {
  const spng_ihdr& ihdr = layout.ihdr;
  if (ihdr.color_type == kGreyAlpha || ihdr.color_type == kTrueColourAlpha || layout.hasTrns) return 32;
  if (ihdr.color_type == kTrueColour) return 24;
  if (ihdr.color_type == kGrey) return 8;
  return ihdr.bit_depth == 2 ? 4 : ihdr.bit_depth;
}

// One decoded PNG row into line `y` of the block.
void ConvertRow(const Layout& layout, const uint8_t* in, ImageBlock* block, uint32_t y) {
  const spng_ihdr& ihdr = layout.ihdr;
  const unsigned depth = ihdr.bit_depth;
  const uint32_t width = ihdr.width;
  uint8_t* out = LineOf(block, y);
  const uint16_t bitCount = BitCountFor(layout);
  // At 1, 4 and 8 bits both formats pack indices alike, the leftmost pixel in the highest bits, so
  // the bytes are copied. The count rounds up: 5 pixels of 4 bits are 20 bits, hence 3 bytes.
  if (bitCount <= 8 && ihdr.color_type == kIndexed && depth != 2) {
    std::copy(in, in + (static_cast<size_t>(width) * depth + 7) / 8, out);
    return;
  }
  // Photographs: 8-bit colour, with alpha or without, swapped in place of
  // the sample by sample loop below.
  if (depth == 8 && !layout.hasTrns && (ihdr.color_type == kTrueColour || ihdr.color_type == kTrueColourAlpha)) {
    // PNG stores red first and the block blue first, so the outer two samples change places; alpha
    // is fourth in both.
    const size_t samples = ihdr.color_type == kTrueColour ? 3 : 4;
    for (uint32_t x = 0; x < width; ++x, in += samples, out += samples) {
      out[0] = in[2], out[1] = in[1], out[2] = in[0];
      if (samples == 4) out[3] = in[3];
    }
    return;
  }
  for (uint32_t x = 0; x < width; ++x) {
    uint8_t r, g, b, a = 255;
    switch (ihdr.color_type) {
      case kIndexed: {
        const uint32_t index = StoredSample(in, x, depth);
        if (bitCount == 4) {  // from 2 bits
          // Even columns take the high half of the byte and odd ones the low half: indices 1 and 2
          // make 0x12. As the bits are added with OR, the line must be zero beforehand.
          out[x / 2] |= static_cast<uint8_t>(index << (x % 2 ? 0 : 4));
          continue;
        }
        // An index past the end of the palette reads as black instead of beyond the entries.
        const spng_plte_entry entry = index < layout.plte.n_entries ? layout.plte.entries[index] : spng_plte_entry{};
        r = entry.red, g = entry.green, b = entry.blue;
        // tRNS may list fewer entries than the palette; the colours after its last one keep alpha
        // 255.
        if (index < layout.trns.n_type3_entries) a = layout.trns.type3_alpha[index];
        break;
      }
      case kGrey: case kGreyAlpha: {
        const size_t samples = ihdr.color_type == kGrey ? 1 : 2;
        const uint32_t grey = StoredSample(in, x * samples, depth);
        // Only the output is scaled to 8 bits. The tRNS comparison below uses the sample as
        // stored, since two 16-bit greys such as 0x1234 and 0x1235 can round to the same byte and
        // only one of them is transparent.
        r = g = b = SampleTo8Bits(grey, depth);
        if (samples == 2) a = SampleTo8Bits(StoredSample(in, x * 2 + 1, depth), depth);
        else if (layout.hasTrns && grey == layout.trns.gray) a = 0;
        break;
      }
      default: {
        const size_t samples = ihdr.color_type == kTrueColour ? 3 : 4;
        const uint32_t red = StoredSample(in, x * samples, depth), green = StoredSample(in, x * samples + 1, depth),
                       blue = StoredSample(in, x * samples + 2, depth);
        r = SampleTo8Bits(red, depth), g = SampleTo8Bits(green, depth), b = SampleTo8Bits(blue, depth);
        if (samples == 4) a = SampleTo8Bits(StoredSample(in, x * 4 + 3, depth), depth);
        else if (layout.hasTrns && red == layout.trns.red && green == layout.trns.green && blue == layout.trns.blue) a = 0;
      }
    }
    // Only grey without transparency gets here at 8 bits, as indexed rows of that depth were
    // copied above. The grey value itself serves as the index into the grey table.
    if (bitCount == 8) {
      out[x] = r;
    } else if (bitCount == 24) {
      out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r;
    } else {
      out[4 * x] = b, out[4 * x + 1] = g, out[4 * x + 2] = r, out[4 * x + 3] = a;
    }
  }
}

void FillTable(const Layout& layout, ImageBlock* block) {
  if (layout.ihdr.color_type == kGrey) return SetGreyTable(block);
  for (uint32_t i = 0; i < layout.plte.n_entries; ++i)
    SetTableEntry(block, i, layout.plte.entries[i].red, layout.plte.entries[i].green, layout.plte.entries[i].blue);
}

ImageReadResult Failure(int error, const ByteSource& source) {
  // Asked before the error code is looked at, because a stopped source reaches libspng as an
  // ordinary read error.
  if (source.WasStopped()) return {ImageReadStatus::kStopped, nullptr, {}};
  if (error == SPNG_IO_ERROR && !source.Reason().empty()) return Refused(source.Reason());
  return Refused(error == SPNG_IO_EOF ? "PNG file truncated" : spng_strerror(error));
}

ImageReadResult DecodeRows(spng_ctx* context, const Layout& layout, ImageBlock* block, ByteSource& source) {
  size_t rowBytes;
  // SPNG_FMT_PNG leaves samples in the file's own colour type and depth, which ConvertRow relies
  // on. The size is for the whole image, so dividing by the height gives the bytes of one row.
  int error = spng_decoded_image_size(context, SPNG_FMT_PNG, &rowBytes);
  if (error) return Discard(block, Failure(error, source));
  const uint32_t height = layout.ihdr.height;
  rowBytes /= height;
  std::vector<uint8_t> rows;
  const bool interlaced = layout.ihdr.interlace_method != 0;
  // Interlaced rows come pass by pass: those images are decoded whole.
  const uint64_t buffered = interlaced ? SizeProduct(rowBytes, height) : rowBytes;
  if (buffered > kMaxImageBlockSize) return Discard(block, Refused("interlaced image too large"));
  try {
    rows.resize(static_cast<size_t>(buffered));
  } catch (const std::bad_alloc&) {
    return Discard(block, {ImageReadStatus::kNoMemory, nullptr, {}});
  }
  if (interlaced) {
    // Decodes all passes into one buffer before the first conversion, so `rows` holds the complete
    // picture in line order.
    error = spng_decode_image(context, rows.data(), rows.size(), SPNG_FMT_PNG, 0);
    if (error) return Discard(block, Failure(error, source));
    for (uint32_t y = 0; y < height; ++y) ConvertRow(layout, rows.data() + static_cast<size_t>(y) * rowBytes, block, y);
    return {ImageReadStatus::kLoaded, block, {}};
  }
  // With no buffer given, this only starts progressive decoding; the loop then fetches the rows
  // one at a time into the same single-row buffer.
  error = spng_decode_image(context, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE);
  for (uint32_t y = 0; !error && y < height; ++y) {
    error = spng_decode_row(context, rows.data(), rows.size());
    // SPNG_EOI arrives together with a valid last row, so that row is still converted before the
    // code is judged.
    if (error && error != SPNG_EOI) break;
    ConvertRow(layout, rows.data(), block, y);
    if (y % kRowsBetweenStopChecks == 0 && source.StopRequested()) return Discard(block, {ImageReadStatus::kStopped, nullptr, {}});
    // The end is a success only at the last line: with a height of 10 it must come at y = 9, and
    // coming earlier it is reported as a truncated file.
    if (error == SPNG_EOI) error = y + 1 == height ? 0 : SPNG_IO_EOF;
  }
  if (error && error != SPNG_EOI) return Discard(block, Failure(error, source));
  return {ImageReadStatus::kLoaded, block, {}};
}

// The profile, EXIF and XMP chunks (those after the pixels included, once
// they are decoded).
PhotoMetadata PhotoIn(spng_ctx* context) {
  PhotoMetadata photo;
  spng_iccp iccp{};
  // The chunk data belongs to the context, so it is copied into vectors that outlive it.
  if (spng_get_iccp(context, &iccp) == 0) photo.icc.assign(iccp.profile, iccp.profile + iccp.profile_len);
  spng_exif exif{};
  if (spng_get_exif(context, &exif) == 0)
    photo.exif = ExifFrom(reinterpret_cast<const uint8_t*>(exif.data), exif.length);
  uint32_t count = 0;
  if (spng_get_text(context, nullptr, &count) == 0 && count) {
    // The first call only gives the number of text chunks; the second fills the array, which must
    // already have that size. If several chunks carry the XMP keyword, the last one is kept.
    std::vector<spng_text> texts(count);
    if (spng_get_text(context, texts.data(), &count) == 0)
      for (const spng_text& text : texts)
        if (text.type == SPNG_ITXT && std::strcmp(text.keyword, kXmpKeyword) == 0)
          photo.xmp.assign(text.text, text.text + text.length);
  }
  return photo;
}

}  // namespace

// Reads the header and the chunks that decide the layout, makes the block, fills its table and
// rows, and attaches the metadata last. The context frees itself on every return, while the block
// passes through DecodeRows, which discards it on failure.
ImageReadResult ReadPng(ByteSource& source) {
  Context context(spng_ctx_new(0));
  if (!context) return {ImageReadStatus::kNoMemory, nullptr, {}};
  Stream stream{source, 0};
  // The context keeps this pointer and reads through it until the last chunk, so `stream` has to
  // live as long as decoding does.
  spng_set_png_stream(context.get(), ReadStream, &stream);
  // The first limit is for a single chunk, the second for all the chunk data the context keeps.
  spng_set_chunk_limits(context.get(), kChunkLimit, kChunkLimit);
  Layout layout{};
  int error = spng_get_ihdr(context.get(), &layout.ihdr);
  if (error) return Failure(error, source);
  // Deflate at its worst, the filter bytes and the chunks around them: a
  // stream that goes on past that is cut off there.
  const uint64_t rawBytes = SizeProduct(SizeSum(StrideFor(layout.ihdr.width, layout.ihdr.bit_depth * 4u), 1), layout.ihdr.height);
  // Raw size assumes four samples a pixel and one filter byte a row: 100 by 100 at 8 bits gives
  // 401 * 100 = 40100 bytes, so the limit is 80200 bytes plus 128 MiB for other chunks.
  source.LimitTo(SizeSum(SizeProduct(2, rawBytes), kChunkLimit * 2));
  layout.hasTrns = spng_get_trns(context.get(), &layout.trns) == 0;
  if (layout.ihdr.color_type == kIndexed && spng_get_plte(context.get(), &layout.plte) != 0)
    return Refused("PNG palette missing");
  spng_phys phys{};
  // Unit 1 is the metre; with any other the chunk gives only the pixels' proportions, and the
  // resolution is passed on as 0.
  const bool perMetre = spng_get_phys(context.get(), &phys) == 0 && phys.unit_specifier == 1;

  ImageReadResult made = NewDecodedImage({layout.ihdr.width, layout.ihdr.height, BitCountFor(layout),
                                          perMetre ? static_cast<int32_t>(std::min<uint32_t>(phys.ppu_x, INT32_MAX)) : 0});
  if (made.status != ImageReadStatus::kLoaded) return made;
  // Indexed images with tRNS are 32 bits wide by now and need no table; their colours are looked
  // up row by row instead.
  if (BitCountFor(layout) <= 8) FillTable(layout, made.block);
  ImageReadResult read = DecodeRows(context.get(), layout, made.block, source);
  // The metadata is collected only after decoding, since chunks may also follow the pixels. After
  // a failed decode, WithPhoto returns the failure unchanged.
  return WithPhoto(std::move(read), PhotoIn(context.get()));
}

}  // namespace ombrix
