// WebP through libwebp: colour or alpha, the first frame of an animation (as
// the canvas shows it). Writing is lossless unless a quality of 1..99 asks
// for lossy coding.
#include "image/webp_codec.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "image/byte_order.h"
#include "image/decoded_image.h"
#include "image/dib_layout.h"
#include "image/photo_codec.h"
#include "image/saved_pixels.h"
#include "io/checked_size.h"

namespace ombrix {

namespace {

// The RIFF tag and a little-endian 32-bit size, which counts the bytes after these eight.
constexpr size_t kRiffHeader = 8;
// WriteWebp codes lossily only for 1 up to one less than this; 0, negative values and 100 or more
// are lossless.
constexpr int kLossless = 100;
// The still decoder is given the data a piece at a time, so that a stop is
// seen between pieces: one call for a large file takes many seconds.
constexpr size_t kDecodePiece = size_t{16} << 10;

// ReadWebp turns a suspended status into "not enough data" before asking, so a cut file is called
// truncated and does not fall to the default.
const char* StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "WebP data damaged";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "WebP feature not supported";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "WebP file truncated";
    default: return "WebP decoding failed";
  }
}

// BGR(A) rows from the top, as libwebp gives them, into the block.
void CopyLines(ImageBlock* block, const uint8_t* pixels, size_t stride, uint32_t height, size_t lineBytes) {
  // Only lineBytes are written per line, so any padding at the end of a block line is left alone.
  for (uint32_t y = 0; y < height; ++y) std::copy(pixels + y * stride, pixels + y * stride + lineBytes, LineOf(block, y));
}

// The first frame as the canvas shows it: transparent but for the frame's
// rectangle, which nothing is blended with. Decoded on its own and copied
// in, so that the load costs the canvas and that one frame (libwebp's
// animation decoder keeps two more canvases).
ImageReadResult DecodeFirstFrame(const std::vector<uint8_t>& data, ImageBlock* block) {
  const WebPData whole{data.data(), data.size()};
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demuxer(WebPDemux(&whole), WebPDemuxDelete);
  WebPIterator frame;
  if (!demuxer || !WebPDemuxGetFrame(demuxer.get(), 1, &frame)) return Discard(block, Refused("WebP animation damaged"));
  int width = 0, height = 0;
  uint8_t* pixels = WebPDecodeBGRA(frame.fragment.bytes, frame.fragment.size, &width, &height);
  const BitmapInfoHeader& canvas = *reinterpret_cast<const BitmapInfoHeader*>(block->bytes);
  const bool fits = pixels && width == frame.width && height == frame.height &&
                    frame.x_offset + width <= canvas.biWidth && frame.y_offset + height <= canvas.biHeight;
  if (fits) {
    const size_t lineBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy(pixels + y * lineBytes, pixels + (y + 1) * lineBytes, LineOf(block, frame.y_offset + y) + frame.x_offset * 4);
  }
  WebPFree(pixels);
  WebPDemuxReleaseIterator(&frame);
  if (!fits) return Discard(block, Refused("WebP animation damaged"));
  return {ImageReadStatus::kLoaded, block, {}};
}

// The chunks of the file's profile, EXIF and XMP.
PhotoMetadata PhotoIn(const std::vector<uint8_t>& data) {
  PhotoMetadata photo;
  const WebPData whole{data.data(), data.size()};
  std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demuxer(WebPDemux(&whole), WebPDemuxDelete);
  if (!demuxer) return photo;
  const auto chunk = [&](const char* name, std::vector<uint8_t>& into) {
    WebPChunkIterator found;
    if (!WebPDemuxGetChunk(demuxer.get(), name, 1, &found)) return;
    into.assign(found.chunk.bytes, found.chunk.bytes + found.chunk.size);
    WebPDemuxReleaseChunkIterator(&found);
  };
  chunk("ICCP", photo.icc);
  chunk("EXIF", photo.exif);
  chunk("XMP ", photo.xmp);
  if (!photo.exif.empty()) photo.exif = ExifFrom(photo.exif.data(), photo.exif.size());
  return photo;
}

// The encoded `bitstream` with the chunks of `photo` added, through libwebpmux.
bool AddPhoto(const PhotoMetadata& photo, std::vector<uint8_t>& bitstream) {
  std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxNew(), WebPMuxDelete);
  const WebPData image{bitstream.data(), bitstream.size()};
  if (!mux || WebPMuxSetImage(mux.get(), &image, 1) != WEBP_MUX_OK) return false;
  const auto chunk = [&](const char* name, const std::vector<uint8_t>& content) {
    const WebPData data{content.data(), content.size()};
    return content.empty() || WebPMuxSetChunk(mux.get(), name, &data, 1) == WEBP_MUX_OK;
  };
  if (!chunk("ICCP", photo.icc) || !chunk("EXIF", photo.exif) || !chunk("XMP ", photo.xmp)) return false;
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return false;
  bitstream.assign(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return true;
}

}  // namespace

ImageReadResult ReadWebp(ByteSource& source) {
  uint8_t riff[kRiffHeader];
  size_t got;
  if (source.Read(0, riff, sizeof riff, got) != SourceStatus::kRead) return SourceFailure(source);
  // The RIFF header says how long the file is; nothing after it is read.
  const uint64_t length = SizeSum(kRiffHeader, ReadLe32(riff + 4));
  if (length > kMaxImageBlockSize) return Refused("WebP file too large");
  std::vector<uint8_t> data;
  try {
    if (!source.TakeAppending(data, length)) return SourceFailure(source);
  } catch (const std::bad_alloc&) {
    return {ImageReadStatus::kNoMemory, nullptr, {}};
  }

  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  if (status != VP8_STATUS_OK) return Refused(StatusText(status));
  const bool alpha = features.has_alpha || features.has_animation;
  const uint32_t width = static_cast<uint32_t>(features.width), height = static_cast<uint32_t>(features.height);
  ImageReadResult made = NewDecodedImage({width, height, static_cast<uint16_t>(alpha ? 32 : 24)});
  if (made.status != ImageReadStatus::kLoaded) return made;
  if (features.has_animation) return WithPhoto(DecodeFirstFrame(data, made.block), PhotoIn(data));

  // Decoded straight into rows of our own, from the top, then turned over.
  const size_t lineBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
  const size_t rowsBytes = static_cast<size_t>(SizeProduct(lineBytes, height));
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[rowsBytes]);
  std::unique_ptr<WebPIDecoder, void (*)(WebPIDecoder*)> decoder(
      rows ? WebPINewRGB(alpha ? MODE_BGRA : MODE_BGR, rows.get(), rowsBytes, static_cast<int>(lineBytes))
           : nullptr,
      WebPIDelete);
  if (!decoder) return Discard(made.block, {ImageReadStatus::kNoMemory, nullptr, {}});
  VP8StatusCode decoded = VP8_STATUS_SUSPENDED;
  for (size_t fed = 0; decoded == VP8_STATUS_SUSPENDED && fed < data.size();) {
    fed = std::min(data.size(), fed + kDecodePiece);
    decoded = WebPIUpdate(decoder.get(), data.data(), fed);
    if (source.StopRequested()) return Discard(made.block, {ImageReadStatus::kStopped, nullptr, {}});
  }
  if (decoded == VP8_STATUS_SUSPENDED) decoded = VP8_STATUS_NOT_ENOUGH_DATA;  // the data ended first
  if (decoded != VP8_STATUS_OK) return Discard(made.block, Refused(StatusText(decoded)));
  CopyLines(made.block, rows.get(), lineBytes, height, lineBytes);
  return WithPhoto(made, PhotoIn(data));
}

namespace {

// The coded file goes straight into the file's bytes: no second copy.
int AppendToFile(const uint8_t* data, size_t size, const WebPPicture* picture) {
  try {
    std::vector<uint8_t>& bytes = static_cast<EncodedFile*>(picture->custom_ptr)->bytes;
    bytes.insert(bytes.end(), data, data + size);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Lossless coding takes ARGB words, made here row by row. Lossy coding takes
// its planes from the whole RGB(A) rows, converted by libwebp as it always
// was, so that its files stay as they were.
bool ImportPicture(const ImageRecord& image, bool alpha, bool lossy, WebPPicture& picture, EncodedFile& file) {
  const int width = picture.width, height = picture.height;
  const size_t channels = alpha ? 4 : 3;
  if (!lossy) {
    if (!WebPPictureAlloc(&picture)) return false;
    std::vector<uint8_t> line(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
      if (file.StopAt(y)) return false;
      ExportLine(image, y, alpha, line.data());
      uint32_t* out = picture.argb + static_cast<size_t>(y) * picture.argb_stride;
      for (int x = 0; x < width; ++x) {
        const uint8_t* in = line.data() + x * channels;
        out[x] = static_cast<uint32_t>(alpha ? in[3] : 0xFF) << 24 | in[0] << 16 | in[1] << 8 | in[2];
      }
    }
    return true;
  }
  std::vector<uint8_t> rgb;
  try {
    rgb.resize(static_cast<size_t>(SizeProduct(width, height, channels)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    if (file.StopAt(y)) return false;
    ExportLine(image, y, alpha, rgb.data() + static_cast<size_t>(y) * width * channels);
  }
  const int stride = width * static_cast<int>(channels);
  return alpha ? WebPPictureImportRGBA(&picture, rgb.data(), stride) : WebPPictureImportRGB(&picture, rgb.data(), stride);
}

}  // namespace

bool WriteWebp(const ImageRecord& image, int quality, EncodedFile& file) {
  const BitmapInfoHeader& header = *HeaderOf(image);
  const int width = header.biWidth, height = header.biHeight;
  if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) return file.reason = "too large for WebP", false;
  const bool alpha = SavedKindOf(image) == SavedKind::kAlpha;
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return file.reason = "WebP library mismatch", false;
  const bool lossy = quality >= 1 && quality < kLossless;
  config.lossless = !lossy;
  config.quality = lossy ? static_cast<float>(quality) : 75;
  config.exact = 1;  // the colour of transparent pixels is kept too
  picture.use_argb = !lossy;
  picture.width = width;
  picture.height = height;
  file.bytes.clear();
  picture.writer = AppendToFile;
  picture.custom_ptr = &file;
  picture.user_data = &file;
  picture.progress_hook = [](int, const WebPPicture* encoding) {
    return static_cast<EncodedFile*>(encoding->user_data)->StopNow() ? 0 : 1;
  };
  const bool imported = ImportPicture(image, alpha, lossy, picture, file);
  const bool encoded = imported && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  if (!encoded) file.bytes.clear();
  if (file.stopped) return false;
  if (!encoded) return file.reason = imported ? "WebP encoding failed" : "out of memory", false;
  const PhotoMetadata photo = PhotoToWrite(file);
  if (!photo.Empty() && !AddPhoto(photo, file.bytes)) return file.reason = "WebP metadata not written", false;
  return true;
}

}  // namespace ombrix
