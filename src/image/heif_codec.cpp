// HEIF through libheif: the primary image as 24 bits, or 32 with its alpha;
// its colour profile, EXIF and XMP carried. libheif applies the rotation and
// mirror of the container itself (not with --keep-orientation).
#include "image/heif_codec.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "image/decoded_image.h"
#include "image/photo_codec.h"

namespace ombrix {

namespace {

constexpr uint16_t kUpright = 1;
constexpr size_t kExifOffsetBytes = 4;  // before the EXIF of a HEIF item: where its TIFF header starts

struct ContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

ImageReadResult Failure(const heif_error& error) {
  if (error.code == heif_error_Memory_allocation_error && error.subcode != heif_suberror_Security_limit_exceeded)
    return {ImageReadStatus::kNoMemory, nullptr, {}};
  return Refused(error.message && *error.message ? error.message : "HEIF decoding failed");
}

// The metadata block of `type` (and content type, when given), or nothing.
std::vector<uint8_t> Metadata(heif_image_handle* handle, const char* type, const char* contentType) {
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
  std::vector<heif_item_id> ids(static_cast<size_t>(std::max(count, 0)));
  heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
  for (heif_item_id id : ids) {
    if (contentType && std::string(heif_image_handle_get_metadata_content_type(handle, id)) != contentType) continue;
    std::vector<uint8_t> data(heif_image_handle_get_metadata_size(handle, id));
    if (heif_image_handle_get_metadata(handle, id, data.data()).code == heif_error_Ok) return data;
  }
  return {};
}

PhotoMetadata PhotoIn(heif_image_handle* handle) {
  PhotoMetadata photo;
  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    photo.icc.resize(heif_image_handle_get_raw_color_profile_size(handle));
    if (heif_image_handle_get_raw_color_profile(handle, photo.icc.data()).code != heif_error_Ok) photo.icc.clear();
  }
  const std::vector<uint8_t> exif = Metadata(handle, "Exif", nullptr);
  if (exif.size() > kExifOffsetBytes) {
    const uint64_t start = kExifOffsetBytes + (uint64_t{exif[0]} << 24 | exif[1] << 16 | exif[2] << 8 | exif[3]);
    if (start < exif.size()) photo.exif = ExifFrom(exif.data() + start, exif.size() - start);
  }
  photo.xmp = Metadata(handle, "mime", "application/rdf+xml");
  return photo;
}

}  // namespace

ImageReadResult ReadHeif(ByteSource& source) {
  // libheif reads from memory: the file whole, as long as an image can be.
  source.LimitTo(kMaxImageBlockSize);
  std::vector<uint8_t> data;
  try {
    if (!ReadAppending(source, data, kMaxImageBlockSize)) return SourceFailure(source);
  } catch (const std::bad_alloc&) {
    return {ImageReadStatus::kNoMemory, nullptr, {}};
  }
  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) return {ImageReadStatus::kNoMemory, nullptr, {}};
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr);
  if (error.code != heif_error_Ok) return Failure(error);
  heif_image_handle* primary = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &primary);
  if (error.code != heif_error_Ok) return Failure(error);
  std::unique_ptr<heif_image_handle, HandleFree> handle(primary);
  // The declared size is checked before anything is decoded.
  const auto width = static_cast<uint32_t>(std::max(heif_image_handle_get_ispe_width(primary), 0));
  const auto height = static_cast<uint32_t>(std::max(heif_image_handle_get_ispe_height(primary), 0));
  const bool alpha = heif_image_handle_has_alpha_channel(primary);
  if (const char* refusal = ShapeRefusal({width, height, static_cast<uint16_t>(alpha ? 32 : 24)}))
    return Refused(refusal);

  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) return {ImageReadStatus::kNoMemory, nullptr, {}};
  options->ignore_transformations = CurrentPhotoOptions().keepOrientation;
  heif_image* decoded = nullptr;
  error = heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  if (error.code != heif_error_Ok) return Failure(error);
  std::unique_ptr<heif_image, ImageFree> image(decoded);
  if (source.StopRequested()) return {ImageReadStatus::kStopped, nullptr, {}};
  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  const int shownWidth = heif_image_get_width(decoded, heif_channel_interleaved);
  const int shownHeight = heif_image_get_height(decoded, heif_channel_interleaved);
  if (!pixels || shownWidth <= 0 || shownHeight <= 0) return Refused("HEIF image without pixels");
  ImageReadResult made = NewDecodedImage({static_cast<uint32_t>(shownWidth), static_cast<uint32_t>(shownHeight),
                          static_cast<uint16_t>(alpha ? 32 : 24)});
  if (made.status != ImageReadStatus::kLoaded) return made;
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < shownHeight; ++y) {
    const uint8_t* in = pixels + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* out = LineOf(made.block, static_cast<uint32_t>(y));
    for (int x = 0; x < shownWidth; ++x, in += channels, out += channels) {
      out[0] = in[2], out[1] = in[1], out[2] = in[0];
      if (alpha) out[3] = in[3];
    }
  }
  // The container's rotation and mirror, which libheif has applied, stand
  // for the Orientation in HEIF; its EXIF's is not looked at, as HEIF readers
  // do. This libheif does not tell what they were.
  return WithPhoto(made, PhotoIn(primary), kUpright);
}

}  // namespace ombrix
