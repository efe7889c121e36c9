// TIFF through libtiff: the first image of the file, its rows as stored (the
// orientation tag is not applied). Palettes (2 bits become 4), grey, colour
// and alpha are kept both ways, in strips or tiles, contiguous or in separate
// planes; CMYK is read as colour; other kinds (YCbCr, ...) come through
// libtiff's RGBA reading as colour or alpha.
#include "image/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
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

// Scanline reads ask after rows 0, 256, 512 and so on; strip and tile reads ask after each band
// instead.
constexpr uint32_t kRowsBetweenStopChecks = 256;
// 64 MiB, added to the largest image block as the limit when a stream is read whole.
constexpr uint64_t kLargestDirectories = uint64_t{64} << 20;

// What libtiff has to say, kept for the reason of a failure.
struct Messages {
  // Each error replaces the one before. It stays empty while libtiff has reported none, which some
  // callers test to put in a text of their own.
  std::string last;
};

// The fixed buffer cuts a message at 511 characters. The non-zero result tells libtiff the message
// is dealt with, so its global handler is not called as well.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  static_cast<Messages*>(user)->last = module ? std::string(module) + ": " + text : text;
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A file read through a byte source, or one written to memory.
struct Handle {
  ByteSource* source = nullptr;
  std::vector<uint8_t>* written = nullptr;
  uint64_t position = 0;
  uint64_t size = 0;
  bool sized = false;  // `size` is the source's whole length
};

tmsize_t ReadProc(thandle_t user, void* to, tmsize_t count) {
  auto* handle = static_cast<Handle*>(user);
  if (count < 0) return -1;
  size_t got = 0;
  if (handle->source) {
    // A failed read is a short one: libtiff clears the bytes it expected
    // from the count returned, and -1 would have it clear one before them.
    if (handle->source->Read(handle->position, static_cast<uint8_t*>(to), static_cast<size_t>(count), got) != SourceStatus::kRead)
      return 0;
  } else if (handle->position < handle->written->size()) {
    got = static_cast<size_t>(std::min<uint64_t>(count, handle->written->size() - handle->position));
    std::memcpy(to, handle->written->data() + handle->position, got);
  }
  handle->position += got;
  return static_cast<tmsize_t>(got);
}

tmsize_t WriteProc(thandle_t user, void* from, tmsize_t count) {
  auto* handle = static_cast<Handle*>(user);
  if (!handle->written || count < 0) return -1;
  std::vector<uint8_t>& bytes = *handle->written;
  const uint64_t end = handle->position + static_cast<uint64_t>(count);
  // Output is capped at twice the largest image block; libtiff takes the -1 as a write error.
  if (end > kMaxImageBlockSize * 2) return -1;
  // Grows only when the write passes the end, so going back to fill in an earlier offset
  // overwrites in place. A gap left by a seek past the end becomes zeroes.
  if (end > bytes.size()) bytes.resize(static_cast<size_t>(end));
  std::memcpy(bytes.data() + handle->position, from, static_cast<size_t>(count));
  handle->position = end;
  return count;
}

// A stream's length is known once it has been read to its end, which only
// some checks of libtiff's ask for.
toff_t SizeProc(thandle_t user) {
  auto* handle = static_cast<Handle*>(user);
  if (handle->written) return handle->written->size();
  if (!handle->sized) {
    handle->sized = true;
    if (handle->source->Holds(UINT64_MAX, handle->size) != SourceStatus::kRead) handle->size = 0;
  }
  return handle->size;
}

toff_t SeekProc(thandle_t user, toff_t offset, int whence) {
  auto* handle = static_cast<Handle*>(user);
  // The offset is unsigned, so a step back arrives as a huge number and the sum wraps to the right
  // place: 100 plus 2^64 - 20 gives 80.
  const uint64_t base = whence == SEEK_CUR ? handle->position : whence == SEEK_END ? SizeProc(user) : 0;
  handle->position = base + offset;
  return handle->position;
}

// Nothing to close: the source or the vector belongs to the caller of Open.
int CloseProc(thandle_t) { return 0; }
// 0 says the file cannot be mapped, so libtiff reads through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

struct TiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, TiffClose>;

// The TIFF keeps the addresses of handle and messages until it is closed, so callers declare both
// before the Tiff, which is then destroyed first. The result is empty when opening fails.
Tiff Open(const char* mode, Handle& handle, Messages& messages) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImageBlockSize));
  Tiff tiff(TIFFClientOpenExt("image", mode, &handle, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                              UnmapProc, options));
  // libtiff has taken what it needs from the options by now, so they are freed whether or not the
  // file opened.
  TIFFOpenOptionsFree(options);
  return tiff;
}

struct Layout {
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, extra = 0, inks = INKSET_CMYK;
  bool associated = false;  // colour stored multiplied by alpha
  // The colour map, owned by libtiff and usable only while the TIFF is open. Null unless the file
  // is a palette image that has one.
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
};

// Samples of one pixel in separate planes rather than side by side.
bool Separate(const Layout& layout) { return layout.planar == PLANARCONFIG_SEPARATE && layout.samples > 1; }

// Divides associated alpha back out, as other programs show such colour.
uint32_t Unassociated(uint32_t value, uint32_t alpha, unsigned bits) {
  // Without alpha the colour cannot be recovered, and the division below needs a divisor.
  if (!alpha) return 0;
  const uint64_t top = (1u << bits) - 1;
  // Rounds to the nearest: an 8-bit 64 under alpha 128 gives (64 * 255 + 64) / 128 = 128. A value
  // above its alpha would pass the top and is capped.
  return static_cast<uint32_t>(std::min<uint64_t>(top, (value * top + alpha / 2) / alpha));
}

bool IsGrey(const Layout& layout) {
  return layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE;
}

// Kinds read row by row as stored; everything else goes through RGBA.
bool ReadsAsStored(const Layout& layout) {
  const uint16_t bits = layout.bits;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return false;
  const uint16_t colours = layout.samples - layout.extra;
  // ReadStored uses the colour map without testing it again, so a palette image lacking one must
  // fail here.
  if (layout.photometric == PHOTOMETRIC_PALETTE) return colours == 1 && layout.extra == 0 && bits <= 8 && layout.red;
  if (IsGrey(layout)) return colours == 1;
  if (layout.photometric == PHOTOMETRIC_SEPARATED) return layout.inks == INKSET_CMYK && colours == 4;
  return layout.photometric == PHOTOMETRIC_RGB && colours == 3;
}

// ReadTiff makes the block with this depth and ConvertRow lays out its pixels by it. An extra
// sample means 32 bits even beside grey, since the alpha needs a place.
uint16_t BitCountFor(const Layout& layout) {
  if (layout.extra) return 32;
  if (layout.photometric == PHOTOMETRIC_PALETTE) return layout.bits == 2 ? 4 : layout.bits;
  return IsGrey(layout) ? 8 : 24;
}

void ConvertRow(const Layout& layout, const uint8_t* in, uint8_t* out) {
  const uint16_t bitCount = BitCountFor(layout);
  const unsigned bits = layout.bits;
  // Indices of 1, 4 and 8 bits are packed alike in file and block, so whole bytes are copied: 5
  // pixels of 4 bits take (20 + 7) / 8 = 3.
  if (layout.photometric == PHOTOMETRIC_PALETTE && bits != 2) {
    std::copy(in, in + (static_cast<size_t>(layout.width) * bits + 7) / 8, out);
    return;
  }
  for (uint32_t x = 0; x < layout.width; ++x) {
    const size_t first = static_cast<size_t>(x) * layout.samples;
    if (layout.photometric == PHOTOMETRIC_PALETTE) {  // from 2 bits
      // Two indices share a byte, the even pixel in the high half: 1 and 2 give 0x12. Because of
      // the OR, the output row has to be zero beforehand.
      out[x / 2] |= static_cast<uint8_t>(StoredSample(in, x, bits) << (x % 2 ? 0 : 4));
      continue;
    }
    // The first extra sample is the alpha; any others are left out.
    const uint32_t alpha = bitCount == 32 ? StoredSample(in, first + layout.samples - layout.extra, bits) : 0;
    const uint32_t top = (1u << bits) - 1;
    // One colour sample of this pixel. White-is-zero is turned round first (at 4 bits a 3 becomes
    // 12), and only then is associated alpha divided out.
    const auto value = [&](size_t index) {
      uint32_t stored = StoredSample(in, first + index, bits);
      if (layout.photometric == PHOTOMETRIC_MINISWHITE) stored = top - stored;
      return layout.associated ? Unassociated(stored, alpha, bits) : stored;
    };
    uint8_t r, g, b;
    if (IsGrey(layout)) {
      r = g = b = SampleTo8Bits(value(0), bits);
    } else if (layout.photometric == PHOTOMETRIC_SEPARATED) {
      // Mixed at 16 bits, as other programs do, so that few-bit inks give
      // more than a few shades.
      constexpr uint32_t kTop16 = 65535;
      // The factor is whole at each depth ReadsAsStored admits, so full ink lands exactly on
      // 65535; an 8-bit 128 becomes 128 * 257 = 32896.
      const auto ink = [&](size_t index) { return value(index) * (kTop16 / top); };
      const uint32_t black = ink(3);
      r = SampleTo8Bits(LightThroughInks(ink(0), black, kTop16), 16);
      g = SampleTo8Bits(LightThroughInks(ink(1), black, kTop16), 16);
      b = SampleTo8Bits(LightThroughInks(ink(2), black, kTop16), 16);
    } else {
      r = SampleTo8Bits(value(0), bits), g = SampleTo8Bits(value(1), bits), b = SampleTo8Bits(value(2), bits);
    }
    // Grey has all three equal, so one is enough here. The wider pixels are laid out blue first.
    if (bitCount == 8) {
      out[x] = r;
    } else if (bitCount == 24) {
      out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r;
    } else {
      out[4 * x] = b, out[4 * x + 1] = g, out[4 * x + 2] = r;
      out[4 * x + 3] = SampleTo8Bits(alpha, bits);
    }
  }
}

// The block goes to Discard, so a caller must return this result at once and not touch the block
// again.
ImageReadResult Stopped(ImageBlock* block) { return Discard(block, {ImageReadStatus::kStopped, nullptr, {}}); }

// What libtiff said went wrong, else `otherwise`; a stop that ended a read
// is a stop, whatever libtiff made of it.
ImageReadResult Unread(const Messages& messages, const ByteSource& source, const char* otherwise = "") {
  if (source.WasStopped()) return {ImageReadStatus::kStopped, nullptr, {}};
  return Refused(messages.last.empty() ? otherwise : messages.last);
}

// Rows `top` on of a band that holds `rows` lines of `lineBytes` for each
// plane, one plane after the other, into the block.
void ConvertBand(const Layout& layout, const std::vector<uint8_t>& band, uint64_t lineBytes, uint32_t rows,
                 uint32_t top, ImageBlock* block) {
  // Scratch for one row with its samples side by side, unused when the file has them so already.
  // Each plane's line is rounded up to whole bytes, so their sum is never too short.
  std::vector<uint8_t> row(Separate(layout) ? static_cast<size_t>(lineBytes) * layout.samples : 0);
  const size_t sampleBytes = layout.bits / 8;
  // The last band may reach below the image: with a height of 100 and bands of 64 rows, the second
  // gives only 36.
  for (uint32_t r = 0; r < rows && top + r < layout.height; ++r) {
    const uint8_t* line = band.data() + r * lineBytes;
    if (Separate(layout)) {
      // Packed samples are OR-ed in below, so the previous row must be cleared; samples of whole
      // bytes simply overwrite it.
      if (!sampleBytes) std::fill(row.begin(), row.end(), uint8_t{0});
      for (uint16_t s = 0; s < layout.samples; ++s) {
        // Planes lie a full band apart even when the last band is short, which is how both callers
        // fill it.
        const uint8_t* plane = line + s * lineBytes * rows;
        for (uint32_t x = 0; x < layout.width; ++x) {
          const size_t index = static_cast<size_t>(x) * layout.samples + s;
          if (sampleBytes) {
            std::memcpy(row.data() + index * sampleBytes, plane + static_cast<size_t>(x) * sampleBytes, sampleBytes);
          } else {  // fewer than 8 bits: packed side by side, first sample in the high bits
            // With 3 samples of 2 bits, pixel 1 of plane 0 has index 3, so bit 6: byte 0, shifted
            // by 8 - 2 - 6 = 0.
            const size_t bit = index * layout.bits;
            row[bit / 8] |= static_cast<uint8_t>(StoredSample(plane, x, layout.bits) << (8 - layout.bits - bit % 8));
          }
        }
      }
      line = row.data();
    }
    ConvertRow(layout, line, LineOf(block, top + r));
  }
}

// Bytes of `pixels` in one line of one plane.
uint64_t PlaneLineBytes(const Layout& layout, uint32_t pixels) {
  const uint64_t perPixel = Separate(layout) ? 1 : layout.samples;
  return SizeSum(SizeProduct(pixels, perPixel, layout.bits), 7) / 8;
}

uint16_t PlanesOf(const Layout& layout) { return Separate(layout) ? layout.samples : 1; }

// Separate planes in strips, a strip of every plane at a time.
ImageReadResult ReadPlaneStrips(TIFF* tiff, const Layout& layout, ImageBlock* block, const Messages& messages,
                                ByteSource& source) {
  uint32_t rows = layout.height;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  rows = std::max<uint32_t>(1, std::min(rows, layout.height));
  const uint64_t lineBytes = PlaneLineBytes(layout, layout.width), planeBytes = SizeProduct(lineBytes, rows);
  if (SizeProduct(planeBytes, layout.samples) > kMaxImageBlockSize || static_cast<uint64_t>(TIFFStripSize64(tiff)) > planeBytes)
    return Discard(block, Refused("TIFF strips unreadable"));
  std::vector<uint8_t> band(static_cast<size_t>(planeBytes * layout.samples));
  for (uint32_t top = 0; top < layout.height; top += rows) {
    for (uint16_t s = 0; s < layout.samples; ++s)
      if (TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, s), band.data() + s * planeBytes,
                               static_cast<tmsize_t>(planeBytes)) < 0)
        return Discard(block, Unread(messages, source));
    ConvertBand(layout, band, lineBytes, rows, top, block);
    if (source.StopRequested()) return Stopped(block);
  }
  return {ImageReadStatus::kLoaded, block, {}};
}

// Tiles are put together into bands of whole rows as scanlines would give
// them. Tile widths are multiples of 16, so every tile starts on a byte.
ImageReadResult ReadTiles(TIFF* tiff, const Layout& layout, ImageBlock* block, const Messages& messages,
                          ByteSource& source) {
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
  const uint64_t lineBytes = PlaneLineBytes(layout, layout.width), planeBytes = SizeProduct(lineBytes, tileHeight);
  const uint64_t tileLineBytes = static_cast<uint64_t>(TIFFTileRowSize64(tiff));
  const uint64_t tileBytes = static_cast<uint64_t>(TIFFTileSize64(tiff));
  if (!tileWidth || !tileHeight || tileWidth % 16 || !tileLineBytes || tileBytes < SizeProduct(tileLineBytes, tileHeight) ||
      SizeProduct(planeBytes, PlanesOf(layout)) > kMaxImageBlockSize || tileBytes > kMaxImageBlockSize)
    return Discard(block, Refused("TIFF tiles unreadable"));
  std::vector<uint8_t> tile(static_cast<size_t>(tileBytes)), band(static_cast<size_t>(planeBytes * PlanesOf(layout)));
  for (uint32_t top = 0; top < layout.height; top += tileHeight) {
    for (uint16_t s = 0; s < PlanesOf(layout); ++s) {
      for (uint32_t left = 0; left < layout.width; left += tileWidth) {
        if (TIFFReadTile(tiff, tile.data(), left, top, 0, s) < 0) return Discard(block, Unread(messages, source));
        const uint64_t at = PlaneLineBytes(layout, left);
        const size_t count = static_cast<size_t>(std::min(tileLineBytes, lineBytes - at));
        for (uint32_t r = 0; r < tileHeight; ++r)
          std::memcpy(band.data() + s * planeBytes + r * lineBytes + at, tile.data() + r * tileLineBytes, count);
      }
    }
    ConvertBand(layout, band, lineBytes, tileHeight, top, block);
    if (source.StopRequested()) return Stopped(block);
  }
  return {ImageReadStatus::kLoaded, block, {}};
}

ImageReadResult ReadStored(TIFF* tiff, const Layout& layout, ImageBlock* block, const Messages& messages,
                           ByteSource& source) {
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    for (uint32_t i = 0; i < (1u << layout.bits); ++i)
      SetTableEntry(block, i, SampleTo8Bits(layout.red[i], 16), SampleTo8Bits(layout.green[i], 16), SampleTo8Bits(layout.blue[i], 16));
  } else if (BitCountFor(layout) == 8) {
    SetGreyTable(block);
  }
  if (TIFFIsTiled(tiff)) return ReadTiles(tiff, layout, block, messages, source);
  if (Separate(layout)) return ReadPlaneStrips(tiff, layout, block, messages, source);
  std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(tiff)));
  for (uint32_t y = 0; y < layout.height; ++y) {
    if (TIFFReadScanline(tiff, row.data(), y, 0) < 0) return Discard(block, Unread(messages, source));
    ConvertRow(layout, row.data(), LineOf(block, y));
    if (y % kRowsBetweenStopChecks == 0 && source.StopRequested()) return Stopped(block);
  }
  return {ImageReadStatus::kLoaded, block, {}};
}

ImageReadResult ReadThroughRgba(TIFF* tiff, const Layout& layout, ImageBlock* block, const Messages& messages,
                                const ByteSource& source) {
  char why[1024] = {};
  TIFFRGBAImage reader;
  if (!TIFFRGBAImageOK(tiff, why) || !TIFFRGBAImageBegin(&reader, tiff, 0, why))
    return Discard(block, source.WasStopped() || !why[0] ? Unread(messages, source) : Refused(why));
  reader.req_orientation = reader.orientation;  // rows as stored, top line first
  std::vector<uint32_t> raster;
  const uint64_t pixels = SizeProduct(layout.width, layout.height);
  bool read = false;
  if (SizeProduct(pixels, 4) <= kMaxImageBlockSize) {
    try {
      raster.resize(static_cast<size_t>(pixels));
      read = TIFFRGBAImageGet(&reader, raster.data(), layout.width, layout.height) != 0;
    } catch (const std::bad_alloc&) {
    }
  }
  TIFFRGBAImageEnd(&reader);
  if (!read) return Discard(block, Unread(messages, source, "TIFF image too large"));
  const bool alpha = BitCountFor(layout) == 32;
  for (uint32_t y = 0; y < layout.height; ++y) {
    const uint32_t* in = raster.data() + static_cast<size_t>(y) * layout.width;
    uint8_t* out = LineOf(block, y);
    for (uint32_t x = 0; x < layout.width; ++x) {
      const uint32_t abgr = in[x];
      *out++ = static_cast<uint8_t>(TIFFGetB(abgr));
      *out++ = static_cast<uint8_t>(TIFFGetG(abgr));
      *out++ = static_cast<uint8_t>(TIFFGetR(abgr));
      if (alpha) *out++ = static_cast<uint8_t>(TIFFGetA(abgr));
    }
  }
  return {ImageReadStatus::kLoaded, block, {}};
}

// 0 stands for unknown: no horizontal resolution, or a unit other than inch and centimetre, which
// leaves no absolute size.
int32_t ResolutionOf(TIFF* tiff) {
  float resolution = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolution)) return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return 0;
  return PelsPerMeter(resolution, unit == RESUNIT_CENTIMETER);
}

// The profile and XMP of the first directory; its Orientation tag says how
// the rows are stored.
PhotoMetadata PhotoIn(TIFF* tiff, uint16_t& orientation) {
  PhotoMetadata photo;
  const auto field = [&](ttag_t tag, std::vector<uint8_t>& into) {
    uint32_t length = 0;
    const uint8_t* bytes = nullptr;
    if (TIFFGetField(tiff, tag, &length, &bytes) && bytes) into.assign(bytes, bytes + length);
  };
  field(TIFFTAG_ICCPROFILE, photo.icc);
  field(TIFFTAG_XMLPACKET, photo.xmp);
  orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
  return photo;
}

// The EXIF directory can lie anywhere in the file: exiv2 reads it from the
// whole file, as long as an image block can be.
std::vector<uint8_t> ExifOfWhole(ByteSource& source) {
  const uint64_t size = source.Size().value_or(kMaxImageBlockSize);
  if (size > kMaxImageBlockSize) return {};
  std::vector<uint8_t> whole;
  try {
    if (!ReadAppending(source, whole, size)) return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
  return ExifOfTiff(whole.data(), whole.size());
}

}  // namespace

ImageReadResult ReadTiff(ByteSource& source) {
  // A stream is read by offset as a file is (what it has given stays with
  // the source, held once), as far as the largest image with its
  // directories can reach.
  if (!source.Size()) source.LimitTo(kMaxImageBlockSize + kLargestDirectories);
  Handle handle;
  handle.source = &source;
  Messages messages;
  Tiff tiff = Open("rm", handle, messages);
  if (!tiff) return Unread(messages, source, "not a TIFF file");
  Layout layout;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &layout.width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &layout.height);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &layout.bits);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &layout.planar);
  if (!TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &layout.photometric))
    layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &layout.extra, &extraKinds);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_INKSET, &layout.inks);
  layout.associated = layout.extra >= 1 && extraKinds && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  if (layout.photometric == PHOTOMETRIC_PALETTE)
    TIFFGetField(tiff.get(), TIFFTAG_COLORMAP, &layout.red, &layout.green, &layout.blue);

  const bool asStored = ReadsAsStored(layout);
  if (!asStored && layout.extra > 1) layout.extra = 1;
  ImageReadResult made = NewDecodedImage({layout.width, layout.height, BitCountFor(layout), ResolutionOf(tiff.get())});
  if (made.status != ImageReadStatus::kLoaded) return made;
  uint16_t orientation;
  PhotoMetadata photo = PhotoIn(tiff.get(), orientation);
  ImageReadResult read = asStored ? ReadStored(tiff.get(), layout, made.block, messages, source)
                                  : ReadThroughRgba(tiff.get(), layout, made.block, messages, source);
  uint64_t exifDirectory = 0;
  if (read.status == ImageReadStatus::kLoaded && TIFFGetField(tiff.get(), TIFFTAG_EXIFIFD, &exifDirectory))
    photo.exif = ExifOfWhole(source);
  return WithPhoto(std::move(read), std::move(photo), orientation);
}

bool WriteTiff(const ImageRecord& image, int, EncodedFile& file) {
  Handle handle;
  handle.written = &file.bytes;
  Messages messages;
  Tiff tiff = Open("w", handle, messages);
  if (!tiff) return file.reason = messages.last, false;
  const BitmapInfoHeader& header = *HeaderOf(image);
  const uint32_t width = static_cast<uint32_t>(header.biWidth), height = static_cast<uint32_t>(header.biHeight);
  const SavedKind kind = SavedKindOf(image);
  const bool stored = kind == SavedKind::kIndexed || kind == SavedKind::kGrey;
  const uint16_t samples = kind == SavedKind::kAlpha ? 4 : kind == SavedKind::kColour ? 3 : 1;
  const uint16_t bits = kind == SavedKind::kIndexed ? header.biBitCount : 8;
  TIFF* t = tiff.get();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  std::vector<uint16_t> colourMap;
  if (kind == SavedKind::kIndexed) {
    const uint32_t entries = 1u << bits;
    colourMap.resize(3 * entries);
    for (uint32_t i = 0; i < entries; ++i) {
      uint8_t rgb[3];
      TableColour(image, i, rgb);
      for (int c = 0; c < 3; ++c) colourMap[c * entries + i] = static_cast<uint16_t>(rgb[c] * 257);
    }
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(t, TIFFTAG_COLORMAP, colourMap.data(), colourMap.data() + entries, colourMap.data() + 2 * entries);
  } else {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind == SavedKind::kGrey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  }
  if (kind == SavedKind::kAlpha) {
    const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &alpha);
  }
  if (header.biXPelsPerMeter > 0) {
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(static_cast<int>(header.biXPelsPerMeter * 0.0254 + 0.5)));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(static_cast<int>(header.biXPelsPerMeter * 0.0254 + 0.5)));
  }
  const PhotoMetadata photo = PhotoToWrite(file);
  if (!photo.icc.empty()) TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(photo.icc.size()), photo.icc.data());
  if (!photo.xmp.empty()) TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<uint32_t>(photo.xmp.size()), photo.xmp.data());
  std::vector<uint8_t> row(stored ? (static_cast<size_t>(width) * bits + 7) / 8 : static_cast<size_t>(width) * samples);
  for (uint32_t y = 0; y < height; ++y) {
    if (file.StopAt(y)) return false;
    if (stored) std::copy(StoredLine(image, y), StoredLine(image, y) + row.size(), row.data());
    else ExportLine(image, y, kind == SavedKind::kAlpha, row.data());
    if (TIFFWriteScanline(t, row.data(), y, 0) < 0) return file.reason = messages.last, false;
  }
  if (!TIFFWriteDirectory(t)) return file.reason = messages.last, false;
  tiff.reset();
  // libtiff writes no EXIF directory of a photo's tags; exiv2 adds it to the
  // finished file. A file it cannot add them to is kept without them.
  if (!photo.exif.empty()) AddExifToTiff(photo, file.bytes);
  return true;
}

}  // namespace ombrix
