// What a photo carries besides its pixels: the ICC profile, EXIF and XMP of
// the file it was loaded from, kept untouched with the image and written
// again by SAVEIMAGE into the formats that hold them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image_record.h"

namespace ombrix {

struct PhotoMetadata {
  std::vector<uint8_t> icc;
  std::vector<uint8_t> exif;  // the TIFF structure, from its byte-order mark on
  std::vector<uint8_t> xmp;
  // The file's EXIF Orientation (1 upright .. 8), and whether the pixels were
  // turned by it as they were loaded.
  uint16_t orientation = 1;
  bool turned = false;

  bool Empty() const { return icc.empty() && exif.empty() && xmp.empty(); }
};

using SharedPhoto = std::shared_ptr<const PhotoMetadata>;

struct CarriedPhoto {
  SharedPhoto photo;
};

// The block's metadata, or null.
const PhotoMetadata* PhotoOf(const ImageBlock* block);
SharedPhoto SharedPhotoOf(const ImageBlock* block);

// The block carries `photo` from now on (null: nothing); false when memory is exhausted.
bool CarryPhoto(ImageBlock* block, SharedPhoto photo);

// Frees what the block carries, when the block goes.
void FreeCarriedPhoto(ImageBlock* block);

// What the editor shows of an image's photo: its Orientation as loaded,
// "6 turned upright" or "6 as stored" (just "1" for an upright one), and
// whether it carries an ICC profile; empty for an image without any.
std::string OrientationText(const ImageBlock* block);
bool CarriesProfile(const ImageBlock* block);
// "orientation 6 turned upright, ICC profile" (or ", no profile"), or empty.
std::string PhotoSummary(const ImageBlock* block);

// How LOADIMAGE and SAVEIMAGE treat it, for the whole process.
struct PhotoOptions {
  bool keepOrientation = false;  // pixels as stored, not turned upright
  bool strip = false;            // nothing written
};
PhotoOptions& CurrentPhotoOptions();

// ombrix-run's options that set them, after "--", and those a run with
// `options` is started with.
constexpr char kKeepOrientationOption[] = "keep-orientation";
constexpr char kStripOption[] = "strip";
std::vector<std::string> PhotoOptionArguments(const PhotoOptions& options);

// LOADIMAGE has loaded `image` (its own metadata or none).
void RememberLoadedPhoto(const ImageRecord& image);

// What SAVEIMAGE writes with `image`: its own, else that of the image loaded
// last in the run with the same width and height; null with --strip.
SharedPhoto PhotoForSaving(const ImageRecord& image);

// The run has ended.
void ForgetLoadedPhotos();

}  // namespace ombrix
