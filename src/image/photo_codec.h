// The metadata side of the codecs: EXIF read and edited through exiv2, and
// what a decoder found attached to the image it made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image_formats.h"
#include "image/photo_metadata.h"

namespace ombrix {

// EXIF as a codec hands it over (with or without the "Exif\0\0" of JPEG
// markers), from its TIFF header on.
std::vector<uint8_t> ExifFrom(const uint8_t* data, size_t size);

// The EXIF Orientation (1..8), 1 when there is none or it is unreadable.
uint16_t ExifOrientation(const std::vector<uint8_t>& exif);

// The EXIF of a whole TIFF file `data`, without the tags that describe its
// own pixels (nor its profile and XMP, carried apart); empty without any.
std::vector<uint8_t> ExifOfTiff(const uint8_t* data, size_t size);

// The finished TIFF file `tiff` with the EXIF tags of `photo` beside its
// own (its XMP kept as it is), rewritten through exiv2; false, with `tiff`
// as it was, when it cannot be.
bool AddExifToTiff(const PhotoMetadata& photo, std::vector<uint8_t>& tiff);

// `read`'s image carrying `photo` (nothing when it is empty), with the
// file's `orientation`, 0 for the one its EXIF gives.
ImageReadResult WithPhoto(ImageReadResult read, PhotoMetadata photo, uint16_t orientation = 0);

// What a writer puts into the file beside `file`'s pixels: the profile and
// XMP as they came, the EXIF with Orientation 1 and without its thumbnail;
// empty with nothing to write.
PhotoMetadata PhotoToWrite(const EncodedFile& file);

}  // namespace ombrix
