// JPEG through libjpeg-turbo. Grey files become 8-bit images with a grey
// table, every other one 24 bits; writing keeps grey and colour, expands
// palettes and drops alpha. The JFIF density is the Res. The TurboJPEG API
// reads the header; the rows go through the libjpeg API a few at a time, so
// that a stop is seen while a large picture is coded, with the settings
// TurboJPEG's own calls would use.
#include "image/jpeg_codec.h"

// clang-format off
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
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

constexpr int kDefaultQuality = 92;
constexpr int kFullChromaQuality = 90;  // from here on colour is not subsampled
constexpr size_t kFirstHeaderRead = 64 * 1024;
constexpr size_t kLargestHeaderRead = size_t{16} << 20;  // markers before the frame header
constexpr uint64_t kMarkerAllowance = uint64_t{16} << 20;

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleFree>;

constexpr JDIMENSION kRowsPerCall = 16;

// libjpeg ends a call that fails by a jump back to it. Every warning is
// looked at, not only the last: one that means missing or damaged data
// refuses the picture as an error does. The text kept is that of the first
// message that refuses it. No member needs destroying, so the jump skips
// nothing.
struct Errors {
  jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
  std::jmp_buf back;
  bool damaged;
  char text[JMSG_LENGTH_MAX];
};

// Warnings that leave the pixels whole: an unknown JFIF version, an
// unreadable colour profile.
bool MeansDamage(int code) { return code != JWRN_JFIF_MAJOR && code != JWRN_BOGUS_ICC && code != JWRN_ADOBE_XFORM; }

void KeepText(j_common_ptr info) {
  Errors* errors = reinterpret_cast<Errors*>(info->err);
  if (!errors->text[0]) (*info->err->format_message)(info, errors->text);
}

void OnError(j_common_ptr info) {
  KeepText(info);
  std::longjmp(reinterpret_cast<Errors*>(info->err)->back, 1);
}

void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // traces
  Errors* errors = reinterpret_cast<Errors*>(info->err);
  ++info->err->num_warnings;
  if (!MeansDamage(info->err->msg_code)) return;
  KeepText(info);
  errors->damaged = true;
}

jpeg_error_mgr* Prepared(Errors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.output_message = KeepText;
  errors.manager.emit_message = OnMessage;
  errors.damaged = false;
  errors.text[0] = '\0';
  return &errors.manager;
}

enum class Coded { kDone, kFailed, kStopped };

constexpr int kExifMarker = JPEG_APP0 + 1;  // XMP shares it
constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr unsigned kLongestMarker = 0xFFFF;
constexpr char kXmpMark[] = "http://ns.adobe.com/xap/1.0/";  // and its terminating zero
constexpr size_t kXmpMarkLength = sizeof kXmpMark;
constexpr size_t kExifMarkLength = 6;

bool Marked(const jpeg_saved_marker_ptr marker, const char* mark, size_t length) {
  return marker->data_length >= length && std::memcmp(marker->data, mark, length) == 0;
}

// The profile, EXIF and XMP among the markers libjpeg kept.
void TakePhoto(jpeg_decompress_struct& info, PhotoMetadata& photo) {
  JOCTET* icc = nullptr;
  unsigned int iccLength = 0;
  if (jpeg_read_icc_profile(&info, &icc, &iccLength)) {
    photo.icc.assign(icc, icc + iccLength);
    std::free(icc);
  }
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != kExifMarker) continue;
    if (photo.exif.empty() && Marked(marker, "Exif\0\0", kExifMarkLength))
      photo.exif = ExifFrom(marker->data, marker->data_length);
    else if (photo.xmp.empty() && Marked(marker, kXmpMark, kXmpMarkLength))
      photo.xmp.assign(marker->data + kXmpMarkLength, marker->data + marker->data_length);
  }
}

// Decodes `data` as `space`; row y of the picture goes to `first + y * step`,
// what describes it to `photo`.
Coded DecodeRows(Errors& errors, const std::vector<uint8_t>& data, J_COLOR_SPACE space, uint8_t* first,
                 ptrdiff_t step, ByteSource& source, PhotoMetadata& photo) {
  jpeg_decompress_struct info{};
  info.err = Prepared(errors);
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return Coded::kFailed;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&info, kExifMarker, kLongestMarker);
  jpeg_save_markers(&info, kIccMarker, kLongestMarker);
  jpeg_read_header(&info, TRUE);
  TakePhoto(info, photo);
  info.out_color_space = space;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[kRowsPerCall];
    const JDIMENSION count = std::min(kRowsPerCall, info.output_height - info.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = first + (info.output_scanline + i) * step;
    jpeg_read_scanlines(&info, rows, count);
    const bool stopped = source.StopRequested();
    if (stopped || errors.damaged) {
      jpeg_destroy_decompress(&info);
      return stopped ? Coded::kStopped : Coded::kFailed;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return errors.damaged ? Coded::kFailed : Coded::kDone;
}

// The density of a JFIF marker right after the start of the image.
int32_t JfifPelsPerMeter(const std::vector<uint8_t>& data) {
  if (data.size() < 18 || data[2] != 0xFF || data[3] != 0xE0 || std::memcmp(data.data() + 6, "JFIF", 5) != 0) return 0;
  const unsigned units = data[13], density = data[14] << 8 | data[15];
  if (units != 1 && units != 2) return 0;
  return PelsPerMeter(density, units == 2);
}

// The frame marker's code (0xC0 to 0xCF), 0 when none comes before the scans.
int FrameMarker(const std::vector<uint8_t>& data) {
  for (size_t at = 2; at + 4 <= data.size();) {
    if (data[at] != 0xFF) return 0;
    const int marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 0;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
    at += 2 + (data[at + 2] << 8 | data[at + 3]);
  }
  return 0;
}

// Huffman coding spends at least a bit on every 8 x 8 block of the
// component with the finest sampling (its DC code); arithmetic coding can
// spend less, and is not bounded.
uint64_t SmallestCoding(const std::vector<uint8_t>& data, int width, int height) {
  const int marker = FrameMarker(data);
  if (marker == 0 || marker >= 0xC9) return 0;
  const uint64_t blocks = SizeProduct((static_cast<uint64_t>(width) + 7) / 8, (static_cast<uint64_t>(height) + 7) / 8);
  return (blocks + 7) / 8;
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
  const DecodedShape shape{static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                           static_cast<uint16_t>(grey ? 8 : 24), JfifPelsPerMeter(data)};
  if (const char* refusal = ShapeRefusal(shape)) return Refused(refusal);
  // What the data can hold, before the picture is allocated.
  const uint64_t smallest = SmallestCoding(data, width, height);
  uint64_t held;
  if (source.Holds(smallest, held) != SourceStatus::kRead) return SourceFailure(source);
  if (held < smallest) return Refused("JPEG file too short for its size");
  ImageReadResult made = NewDecodedImage(shape);
  if (made.status != ImageReadStatus::kLoaded) return made;
  if (grey) SetGreyTable(made.block);

  // No coding of this picture can need more than twice the worst case of
  // one, and the markers around it.
  const uint64_t longest =
      std::min<uint64_t>(SizeSum(SizeProduct(2, tjBufSize(width, height, TJSAMP_444)), kMarkerAllowance), kMaxImageBlockSize);
  source.LimitTo(longest);
  if (!ReadAppending(source, data, longest)) return Discard(made.block, SourceFailure(source));

  ImageBlock* block = made.block;
  const BitmapInfoHeader& header = *reinterpret_cast<const BitmapInfoHeader*>(block->bytes);
  Errors errors;
  Coded coded;
  PhotoMetadata photo;
  std::vector<uint8_t> pixels;
  if (cmyk) {
    try {
      pixels.resize(static_cast<size_t>(SizeProduct(width, height, 4)));
    } catch (const std::bad_alloc&) {
      return Discard(block, {ImageReadStatus::kNoMemory, nullptr, {}});
    }
    coded = DecodeRows(errors, data, JCS_CMYK, pixels.data(), ptrdiff_t{width} * 4, source, photo);
  } else {
    // The block's rows run from the bottom up.
    const auto stride = static_cast<ptrdiff_t>(StrideFor(width, header.biBitCount));
    coded = DecodeRows(errors, data, grey ? JCS_GRAYSCALE : JCS_EXT_BGR,
                       block->bytes + RowsOffset(header) + (height - 1) * stride, -stride, source, photo);
  }
  if (coded == Coded::kStopped) return Discard(block, {ImageReadStatus::kStopped, nullptr, {}});
  if (coded != Coded::kDone) return Discard(block, Refused(errors.text));
  if (cmyk) CmykToBgr(block, pixels, width, height);
  return WithPhoto({ImageReadStatus::kLoaded, block, {}}, std::move(photo));
}

namespace {

struct Picture {
  const uint8_t* first;  // row y of the picture is at first + y * step
  ptrdiff_t step;
  int width, height;
  J_COLOR_SPACE space;
  int components;
  const ImageRecord* exported = nullptr;  // else rows made from it by ExportLine, a few at a time
};

// The coded file goes straight into the file's bytes, which grow as the
// coding goes: no second copy of it is made.
struct Destination {
  jpeg_destination_mgr manager;  // first: libjpeg hands back a pointer to it
  std::vector<uint8_t>* bytes;
};

constexpr size_t kFirstOutput = 64 * 1024;

void Resume(j_compress_ptr info, size_t used) {
  Destination* destination = reinterpret_cast<Destination*>(info->dest);
  destination->manager.next_output_byte = destination->bytes->data() + used;
  destination->manager.free_in_buffer = destination->bytes->size() - used;
}

// Called when the bytes are full: twice as many.
boolean Grow(j_compress_ptr info) {
  std::vector<uint8_t>& bytes = *reinterpret_cast<Destination*>(info->dest)->bytes;
  const size_t used = bytes.size();
  bool grown = true;
  try {
    bytes.resize(std::max(kFirstOutput, 2 * used));
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) ERREXIT(info, JERR_OUT_OF_MEMORY);
  Resume(info, used);
  return TRUE;
}

void StartOutput(j_compress_ptr info) {
  reinterpret_cast<Destination*>(info->dest)->bytes->clear();
  Grow(info);
}

void EndOutput(j_compress_ptr info) {
  Destination* destination = reinterpret_cast<Destination*>(info->dest);
  destination->bytes->resize(destination->bytes->size() - destination->manager.free_in_buffer);
}

struct Coding {
  int quality;
  int sampling;  // of the first component, across and down: 1, or 2 for 4:2:0
  bool grey;
};

// Ends a compression that did not finish: `jpeg` is then the buffer as it
// grew, for the caller to free.
Coded Abandon(jpeg_compress_struct& info, Coded coded) {
  if (info.dest) (*info.dest->term_destination)(&info);
  jpeg_destroy_compress(&info);
  return coded;
}

// The profile, and the EXIF and XMP markers whole; EXIF or XMP longer than a
// marker holds is left out. Made before compression starts, so that
// libjpeg's jump on an error skips nothing to destroy.
struct PhotoMarkers {
  std::vector<uint8_t> icc, exif, xmp;
};

std::vector<uint8_t> Marker(const char* mark, size_t length, const std::vector<uint8_t>& content) {
  if (content.empty() || content.size() + length > kLongestMarker - 2) return {};
  std::vector<uint8_t> marker(mark, mark + length);
  marker.insert(marker.end(), content.begin(), content.end());
  return marker;
}

PhotoMarkers MarkersFor(const EncodedFile& file) {
  PhotoMetadata photo = PhotoToWrite(file);
  return {std::move(photo.icc), Marker("Exif\0\0", kExifMarkLength, photo.exif), Marker(kXmpMark, kXmpMarkLength, photo.xmp)};
}

void WritePhoto(jpeg_compress_struct& info, const PhotoMarkers& markers) {
  if (!markers.exif.empty())
    jpeg_write_marker(&info, kExifMarker, markers.exif.data(), static_cast<unsigned>(markers.exif.size()));
  if (!markers.icc.empty())
    jpeg_write_icc_profile(&info, markers.icc.data(), static_cast<unsigned>(markers.icc.size()));
  if (!markers.xmp.empty())
    jpeg_write_marker(&info, kExifMarker, markers.xmp.data(), static_cast<unsigned>(markers.xmp.size()));
}

// Compresses as TurboJPEG does for the same quality and subsampling into
// the file's bytes.
Coded EncodeRows(Errors& errors, const Picture& picture, const Coding& coding, EncodedFile& file) {
  const PhotoMarkers photo = MarkersFor(file);
  std::vector<uint8_t> lines(picture.exported ? static_cast<size_t>(picture.width) * 3 * kRowsPerCall : 0);
  Destination destination{{nullptr, 0, StartOutput, Grow, EndOutput}, &file.bytes};
  jpeg_compress_struct info{};
  info.err = Prepared(errors);
  if (setjmp(errors.back)) return Abandon(info, Coded::kFailed);
  jpeg_create_compress(&info);
  info.dest = &destination.manager;
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.in_color_space = picture.space;
  info.input_components = picture.components;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, coding.quality, TRUE);
  info.dct_method = coding.quality >= 96 ? JDCT_ISLOW : JDCT_FASTEST;
  jpeg_set_colorspace(&info, coding.grey ? JCS_GRAYSCALE : JCS_YCbCr);
  info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = coding.sampling;
  if (!coding.grey)
    for (int c = 1; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  WritePhoto(info, photo);
  while (info.next_scanline < info.image_height) {
    if (file.StopAt(info.next_scanline)) return Abandon(info, Coded::kStopped);
    JSAMPROW rows[kRowsPerCall];
    const JDIMENSION count = std::min(kRowsPerCall, info.image_height - info.next_scanline);
    for (JDIMENSION i = 0; i < count; ++i) {
      if (picture.exported) {
        rows[i] = lines.data() + static_cast<size_t>(i) * picture.width * 3;
        ExportLine(*picture.exported, info.next_scanline + i, false, rows[i]);
      } else {
        rows[i] = const_cast<uint8_t*>(picture.first + (info.next_scanline + i) * picture.step);
      }
    }
    jpeg_write_scanlines(&info, rows, count);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return Coded::kDone;
}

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
  const BitmapInfoHeader& header = *HeaderOf(image);
  const int width = header.biWidth, height = header.biHeight;
  // What the format cannot hold is refused before anything is converted.
  if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
    return file.reason = "Maximum supported image dimension is " + std::to_string(JPEG_MAX_DIMENSION) + " pixels", false;
  const SavedKind kind = SavedKindOf(image);
  // The block's rows run from the bottom up.
  Picture picture{image.bits + ptrdiff_t{height - 1} * image.stride, -ptrdiff_t{image.stride}, width, height,
                  JCS_EXT_BGR, 3};
  Coding coding{quality, quality >= kFullChromaQuality ? 1 : 2, kind == SavedKind::kGrey};
  if (coding.grey) {
    picture.space = JCS_GRAYSCALE, picture.components = 1, coding.sampling = 1;
  } else if (header.biBitCount != 24) {
    picture = {nullptr, 0, width, height, JCS_EXT_RGB, 3, &image};
  }
  Errors errors;
  const Coded coded = EncodeRows(errors, picture, coding, file);
  if (coded != Coded::kDone) file.bytes.clear();
  if (coded == Coded::kStopped) return false;
  if (coded == Coded::kFailed) return file.reason = errors.text, false;
  WriteDensity(image, file.bytes.data(), file.bytes.size());
  return true;
}

}  // namespace ombrix
