/*
 * Keeps metadata attached to image blocks and remembers, for each picture size, what the last
 * loaded image carried. The metadata is immutable and shared by reference count, so a block, the
 * table of sizes and a save in progress can hold the same object without copying it. Saving asks
 * the image first and the table second; the table lasts until it is cleared at the end of a run.
 */
#include "image/photo_metadata.h"

#include <map>
#include <new>
#include <utility>

namespace ombrix {

namespace {

using Size = std::pair<int32_t, int32_t>;

// Per width and height, the metadata of the image loaded last at that size
// (null for one without any), for images made in the run without their own.
std::map<Size, SharedPhoto>& LoadedPhotos() {
  static std::map<Size, SharedPhoto> photos;
  return photos;
}

Size SizeOf(const ImageRecord& image) { return {HeaderOf(image)->biWidth, HeaderOf(image)->biHeight}; }

}  // namespace

// The pointer is good only while something still holds the metadata; SharedPhotoOf gives a
// reference that keeps it alive by itself.
const PhotoMetadata* PhotoOf(const ImageBlock* block) {
  return block && block->photo ? block->photo->photo.get() : nullptr;
}

SharedPhoto SharedPhotoOf(const ImageBlock* block) { return block && block->photo ? block->photo->photo : nullptr; }

bool CarryPhoto(ImageBlock* block, SharedPhoto photo) {
  // The old metadata goes first, so after a failed allocation the block carries nothing.
  FreeCarriedPhoto(block);
  if (!photo) return true;
  block->photo = new (std::nothrow) CarriedPhoto{std::move(photo)};
  return block->photo != nullptr;
}

void FreeCarriedPhoto(ImageBlock* block) {
  delete block->photo;
  // Cleared so that a second call, or a later CarryPhoto, finds nothing to delete.
  block->photo = nullptr;
}

std::string OrientationText(const ImageBlock* block) {
  const PhotoMetadata* photo = PhotoOf(block);
  if (!photo) return {};
  std::string text = std::to_string(photo->orientation);
  if (photo->orientation != 1) text += photo->turned ? " turned upright" : " as stored";
  return text;
}

bool CarriesProfile(const ImageBlock* block) {
  const PhotoMetadata* photo = PhotoOf(block);
  return photo && !photo->icc.empty();
}

std::string PhotoSummary(const ImageBlock* block) {
  if (!PhotoOf(block)) return {};
  return "orientation " + OrientationText(block) + (CarriesProfile(block) ? ", ICC profile" : ", no profile");
}

PhotoOptions& CurrentPhotoOptions() {
  static PhotoOptions options;
  return options;
}

std::vector<std::string> PhotoOptionArguments(const PhotoOptions& options) {
  std::vector<std::string> arguments;
  if (options.keepOrientation) arguments.push_back(std::string("--") + kKeepOrientationOption);
  if (options.strip) arguments.push_back(std::string("--") + kStripOption);
  return arguments;
}

void RememberLoadedPhoto(const ImageRecord& image) {
  // A null is stored too: after a 800 by 600 photo with a profile, loading one of that size
  // without metadata replaces the entry, and the older profile is no longer offered.
  if (image.header) LoadedPhotos()[SizeOf(image)] = SharedPhotoOf(image.memory);
}

SharedPhoto PhotoForSaving(const ImageRecord& image) {
  if (CurrentPhotoOptions().strip) return nullptr;
  if (SharedPhoto own = SharedPhotoOf(image.memory)) return own;
  // Uses find because indexing the map would add an entry for each size asked about.
  const auto loaded = LoadedPhotos().find(SizeOf(image));
  return loaded == LoadedPhotos().end() ? nullptr : loaded->second;
}

void ForgetLoadedPhotos() { LoadedPhotos().clear(); }

}  // namespace ombrix
