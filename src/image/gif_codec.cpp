// GIF through giflib. The picture is the logical screen with the first frame
// on it: an 8-bit image with the frame's colours as its table, the screen
// outside the frame in the background colour; with a transparent index it
// becomes 32 bits, that index (and the screen outside the frame) clear.
// Writing takes 1, 2, 4 and 8-bit images, their table as the global colours.
#include "image/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "image/decoded_image.h"
#include "image/saved_pixels.h"

namespace ombrix {

namespace {

constexpr int kGraphicsControl = 0xF9;
constexpr int kGifBits = 8;

// What giflib hands back as UserData. The source is read by explicit offset, so the position is
// kept here; the object must outlive the decoder that points to it.
struct Stream {
  ByteSource& source;
  uint64_t offset;
};

int ReadStream(GifFileType* gif, GifByteType* to, int length) {
  auto* stream = static_cast<Stream*>(gif->UserData);
  size_t got = 0;
  // giflib compares the returned count with the length it asked for, so 0 or a short count becomes
  // its read error.
  if (length <= 0 || stream->source.Read(stream->offset, to, static_cast<size_t>(length), got) != SourceStatus::kRead)
    return 0;
  stream->offset += got;
  return static_cast<int>(got);
}

struct GifClose {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Decoder = std::unique_ptr<GifFileType, GifClose>;

// A stop is checked first, because giflib sees it only as a failed read. For a read error the
// source's own reason, if it has one, says more than giflib's general text.
ImageReadResult Failure(int error, const ByteSource& source) {
  if (source.WasStopped()) return {ImageReadStatus::kStopped, nullptr, {}};
  if (error == D_GIF_ERR_READ_FAILED && !source.Reason().empty()) return Refused(source.Reason());
  const char* text = GifErrorString(error);
  return Refused(text ? text : "GIF decoding failed");
}

// Reads up to the first frame's description; the transparent index of a
// graphics control block before it, or -1.
bool FindFirstFrame(GifFileType* gif, int& transparent) {
  transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type == TERMINATE_RECORD_TYPE) {
      // Reading the terminator record succeeds and leaves no error, so one is set here for Failure
      // to turn into text.
      gif->Error = D_GIF_ERR_NO_IMAG_DSCR;
      return false;
    }
    if (type != EXTENSION_RECORD_TYPE) continue;
    int code;
    GifByteType* block;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == kGraphicsControl && block) {
      GraphicsControlBlock control;
      // block[0] is the length of the sub-block and its data start one byte later. A block that
      // giflib cannot parse leaves the index as it was; of several good ones before the frame, the
      // last counts.
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    // The remaining sub-blocks must be consumed before the next record can be read; giflib sets
    // block to null at the end of the chain.
    while (block)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
}

// The rows of an interlaced frame come in four passes.
uint32_t RowOfLine(uint32_t line, uint32_t height, bool interlaced) {
  if (!interlaced) return line;
  const uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const uint32_t rows = height > starts[pass] ? (height - starts[pass] + steps[pass] - 1) / steps[pass] : 0;
    if (line < rows) return starts[pass] + line * steps[pass];
    line -= rows;
  }
  // Not reached while line is below height, as the four passes together cover each row once.
  return 0;
}

void PutIndex(ImageBlock* block, uint32_t x, uint32_t y, int index, bool alpha, const ColorMapObject* colours,
              int transparent) {
  uint8_t* line = LineOf(block, y);
  if (!alpha) {
    line[x] = static_cast<uint8_t>(index);
    return;
  }
  uint8_t* pixel = line + 4 * x;
  // A frame may use an index past the end of a short table; the colour bytes then keep what they
  // held and only alpha is set.
  if (index < colours->ColorCount) {
    const GifColorType& colour = colours->Colors[index];
    pixel[0] = colour.Blue, pixel[1] = colour.Green, pixel[2] = colour.Red;
  }
  pixel[3] = index == transparent ? 0 : 255;
}

}  // namespace

// The frame description comes first because the transparent index decides between 8 and 32 bits.
// The whole screen is then filled with the background and the frame drawn over it. Once the block
// exists, a failure or stop has to go through Discard.
ImageReadResult ReadGif(ByteSource& source) {
  Stream stream{source, 0};
  int error = 0;
  Decoder gif(DGifOpen(&stream, ReadStream, &error));
  if (!gif) return Failure(error, source);
  int transparent;
  if (!FindFirstFrame(gif.get(), transparent)) return Failure(gif->Error, source);
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours) return Refused("GIF without colours");
  if (frame.Width <= 0 || frame.Height <= 0) return Refused("invalid image size");
  // A screen of no size is that of the frame, as viewers show it.
  const auto width = static_cast<uint32_t>(gif->SWidth > 0 ? gif->SWidth : frame.Left + frame.Width);
  // For example, a frame at Top 2 with Height 10 on a screen of height 0 gives 12 rows.
  const auto height = static_cast<uint32_t>(gif->SHeight > 0 ? gif->SHeight : frame.Top + frame.Height);
  // Index 0 is a valid transparent index, hence the test against zero and not for a nonzero value.
  const bool alpha = transparent >= 0;
  ImageReadResult made = NewDecodedImage({width, height, static_cast<uint16_t>(alpha ? 32 : 8)});
  if (made.status != ImageReadStatus::kLoaded) return made;
  ImageBlock* block = made.block;
  for (int i = 0; i < colours->ColorCount; ++i)
    SetTableEntry(block, static_cast<uint32_t>(i), colours->Colors[i].Red, colours->Colors[i].Green,
                  colours->Colors[i].Blue);
  // Filling with the transparent index makes PutIndex write alpha 0 around the frame.
  const int background = alpha ? transparent : gif->SBackGroundColor;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) PutIndex(block, x, y, background, alpha, colours, transparent);

  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  const auto frameHeight = static_cast<uint32_t>(frame.Height);
  for (uint32_t i = 0; i < frameHeight; ++i) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return Discard(block, Failure(gif->Error, source));
    const uint64_t y = static_cast<uint64_t>(frame.Top) + RowOfLine(i, frameHeight, frame.Interlace);
    // The frame may reach past the screen. Its line is decoded all the same, since the compressed
    // data can only be read in sequence, and then not drawn. Columns are clipped likewise: at Left
    // 95 on a screen 100 wide, only x 0 to 4 are drawn.
    if (y >= height) continue;
    for (int x = 0; x < frame.Width; ++x)
      if (static_cast<uint64_t>(frame.Left) + x < width)
        PutIndex(block, static_cast<uint32_t>(frame.Left + x), static_cast<uint32_t>(y), line[x], alpha, colours,
                 transparent);
    if (i % 256 == 0 && source.StopRequested()) return Discard(block, {ImageReadStatus::kStopped, nullptr, {}});
  }
  return made;
}

namespace {

int WriteBytes(GifFileType* gif, const GifByteType* from, int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
  // The output grows in memory, and returning the full length tells giflib that the write
  // succeeded.
  bytes->insert(bytes->end(), from, from + length);
  return length;
}

}  // namespace

bool WriteGif(const ImageRecord& image, int, EncodedFile& file) {
  const BitmapInfoHeader& header = *HeaderOf(image);
  const unsigned bits = header.biBitCount;
  if (bits > kGifBits)
    return file.reason = "GIF holds images of 8 bits or fewer, not of " + std::to_string(bits), false;
  const int width = header.biWidth, height = header.biHeight;
  // GIF stores width and height in 16 bits each.
  if (width > 0xFFFF || height > 0xFFFF) return file.reason = "too large for GIF", false;
  // A power of two, as GifMakeMapObject demands: 2, 4, 16 or 256 entries for 1, 2, 4 or 8 bits.
  const int entries = 1 << bits;
  std::vector<GifColorType> table(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    uint8_t rgb[3];
    TableColour(image, static_cast<uint32_t>(i), rgb);
    table[i] = {rgb[0], rgb[1], rgb[2]};
  }
  int error = 0;
  GifFileType* gif = EGifOpen(&file.bytes, WriteBytes, &error);
  if (!gif) return file.reason = GifErrorString(error), false;
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> colours(GifMakeMapObject(entries, table.data()),
                                                                      GifFreeMapObject);
  // Each step runs only if the one before succeeded. The screen descriptor takes its own copy of
  // the colours, so the map here is freed separately; the null map of the frame makes it use the
  // global table.
  bool written = colours && EGifPutScreenDesc(gif, width, height, kGifBits, 0, colours.get()) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<size_t>(width));
  for (int y = 0; written && y < height; ++y) {
    if (file.StopAt(static_cast<uint32_t>(y))) break;
    const uint8_t* stored = StoredLine(image, static_cast<uint32_t>(y));
    // giflib takes one index per byte, so packed samples of 1, 2 or 4 bits are spread out first.
    for (int x = 0; x < width; ++x) line[x] = static_cast<GifPixelType>(StoredSample(stored, static_cast<size_t>(x), bits));
    written = EGifPutLine(gif, line.data(), width) == GIF_OK;
  }
  // Saved now because EGifCloseFile frees gif.
  const int failure = gif->Error;
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  // A stop leaves written true, so it is tested before the errors and returns without setting a
  // reason here.
  if (file.stopped) return false;
  // If all lines were written, the failure came from closing and its code is in error; otherwise
  // the code saved before closing applies.
  if (!written || !closed) return file.reason = GifErrorString(written ? error : failure), false;
  return true;
}

}  // namespace ombrix
