// JPEG through the TurboJPEG API of libjpeg-turbo. Grey files become 8-bit
// images with a grey table, every other one 24 bits; writing keeps grey and
// colour, expands palettes and drops alpha. The JFIF density is the Res.
#include "image/jpeg_codec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/decoded_image.h"
#include "image/dib_layout.h"
#include "image/saved_pixels.h"

namespace ombrix {

namespace {

constexpr int kDefaultQuality = 92;
constexpr int kFullChromaQuality = 90;  // from here on colour is not subsampled
constexpr size_t kFirstHeaderRead = 64 * 1024;
constexpr size_t kLargestHeaderRead = size_t{16} << 20;  // markers before the frame header
constexpr uint64_t kMarkerAllowance = uint64_t{16} << 20;

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleFree>;

struct JpegBufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The density of a JFIF marker right after the start of the image.
int32_t JfifPelsPerMeter(const std::vector<uint8_t>& data) {
  if (data.size() < 18 || data[2] != 0xFF || data[3] != 0xE0 || std::memcmp(data.data() + 6, "JFIF", 5) != 0) return 0;
  const unsigned units = data[13], density = data[14] << 8 | data[15];
  if (units != 1 && units != 2) return 0;
  return PelsPerMeter(density, units == 2);
}

// Warnings about damaged data still give a picture, as other programs show
// it; a file that ends early does not.
bool Acceptable(void* handle) {
  return tjGetErrorCode(handle) == TJERR_WARNING && !std::strstr(tjGetErrorStr2(handle), "Premature end");
}

void CmykToBgr(ImageBlock* block, const std::vector<uint8_t>& cmyk, uint32_t width, uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = cmyk.data() + static_cast<size_t>(y) * width * 4;
    uint8_t* out = LineOf(block, y);
    for (uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
      // Stored inverted, as Adobe's files have it: 255 is no ink.
      for (int c = 0; c < 3; ++c) out[2 - c] = static_cast<uint8_t>(LightThroughInks(255 - in[c], 255 - in[3], 255));
    }
  }
}

}  // namespace

ImageReadResult ReadJpeg(ByteSource& source) {
  Handle handle(tjInitDecompress());
  if (!handle) return {ImageReadStatus::kNoMemory, nullptr, {}};
  std::vector<uint8_t> data;
  int width = 0, height = 0, subsampling = 0, colourSpace = 0;
  for (size_t wanted = kFirstHeaderRead;; wanted *= 4) {
    if (!ReadAppending(source, data, wanted)) return SourceFailure(source);
    if (tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height, &subsampling, &colourSpace) == 0) break;
    if (data.size() < wanted || wanted >= kLargestHeaderRead) return Refused(tjGetErrorStr2(handle.get()));
  }
  const bool grey = colourSpace == TJCS_GRAY;
  const bool cmyk = colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK;
  ImageReadResult made = NewDecodedImage({static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                          static_cast<uint16_t>(grey ? 8 : 24), JfifPelsPerMeter(data)});
  if (made.status != ImageReadStatus::kLoaded) return made;
  if (grey) SetGreyTable(made.block);

  // No coding of this picture can need more than twice the worst case of
  // one, and the markers around it.
  const uint64_t longest = std::min<uint64_t>(2 * tjBufSize(width, height, TJSAMP_444) + kMarkerAllowance, kMaxImageBlockSize);
  source.LimitTo(longest);
  if (!ReadAppending(source, data, longest)) return Discard(made.block, SourceFailure(source));

  ImageBlock* block = made.block;
  const BitmapInfoHeader& header = *reinterpret_cast<const BitmapInfoHeader*>(block->bytes);
  int result;
  if (cmyk) {
    std::vector<uint8_t> pixels;
    try {
      pixels.resize(static_cast<size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
      return Discard(block, {ImageReadStatus::kNoMemory, nullptr, {}});
    }
    result = tjDecompress2(handle.get(), data.data(), data.size(), pixels.data(), width, 0, height, TJPF_CMYK, 0);
    if (result == 0 || Acceptable(handle.get())) CmykToBgr(block, pixels, width, height);
  } else {
    const int stride = static_cast<int>(StrideFor(width, header.biBitCount));
    result = tjDecompress2(handle.get(), data.data(), data.size(), block->bytes + RowsOffset(header), width, stride,
                           height, grey ? TJPF_GRAY : TJPF_BGR, TJFLAG_BOTTOMUP);
  }
  if (result != 0 && !Acceptable(handle.get())) return Discard(block, Refused(tjGetErrorStr2(handle.get())));
  return {ImageReadStatus::kLoaded, block, {}};
}

namespace {

// The Res as the density of the JFIF marker TurboJPEG writes.
void WriteDensity(const ImageRecord& image, uint8_t* jpeg, size_t size) {
  const int32_t perMeter = HeaderOf(image)->biXPelsPerMeter;
  if (perMeter <= 0 || size < 18 || jpeg[3] != 0xE0 || std::memcmp(jpeg + 6, "JFIF", 5) != 0) return;
  const auto dpi = static_cast<unsigned>(std::min(perMeter * 0.0254 + 0.5, 65535.0));
  jpeg[13] = 1;
  jpeg[14] = jpeg[16] = static_cast<uint8_t>(dpi >> 8);
  jpeg[15] = jpeg[17] = static_cast<uint8_t>(dpi);
}

}  // namespace

bool WriteJpeg(const ImageRecord& image, int quality, EncodedFile& file) {
  if (quality < 1 || quality > 100) quality = kDefaultQuality;
  Handle handle(tjInitCompress());
  if (!handle) return file.reason = "out of memory", false;
  const BitmapInfoHeader& header = *HeaderOf(image);
  const int width = header.biWidth, height = header.biHeight;
  const SavedKind kind = SavedKindOf(image);
  std::vector<uint8_t> rgb;
  const uint8_t* pixels = image.bits;
  int stride = image.stride, format, flags = TJFLAG_BOTTOMUP;
  int subsampling = quality >= kFullChromaQuality ? TJSAMP_444 : TJSAMP_420;
  if (kind == SavedKind::kGrey) {
    format = TJPF_GRAY, subsampling = TJSAMP_GRAY;
  } else if (header.biBitCount == 24) {
    format = TJPF_BGR;
  } else {
    try {
      rgb.resize(static_cast<size_t>(width) * height * 3);
    } catch (const std::bad_alloc&) {
      return file.reason = "out of memory", false;
    }
    for (int y = 0; y < height; ++y) {
      if (file.StopAt(y)) return false;
      ExportLine(image, y, false, rgb.data() + static_cast<size_t>(y) * width * 3);
    }
    pixels = rgb.data(), stride = width * 3, format = TJPF_RGB, flags = 0;
  }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int result = tjCompress2(handle.get(), pixels, width, stride, height, format, &jpeg, &size, subsampling, quality, flags);
  std::unique_ptr<unsigned char, JpegBufferFree> owned(jpeg);
  if (result != 0) return file.reason = tjGetErrorStr2(handle.get()), false;
  WriteDensity(image, jpeg, size);
  file.bytes.assign(jpeg, jpeg + size);
  return true;
}

}  // namespace ombrix
