// GETPIXEL, SETPIXEL, GETPIXELVAL, SETPIXELVAL, GETPALETTE, SETPALETTE,
// GETALPHA and SETALPHA. They report nothing of their own, SETALPHA on an
// image without alpha excepted: images they cannot address are left alone
// and the functions' results keep their previous value.
#include "image/image_handlers.h"
#include "engine/named_list.h"
#include "engine/values.h"
#include "image/image_arguments.h"
#include "engine/colour_models.h"
#include "image/pixel_access.h"

namespace ombrix {

namespace {

struct PixelArguments {
  ImageRecord* image;  // null when the image argument was refused
  uint32_t x;
  uint32_t y;
};

// Coordinates wrap through their unsigned 32-bit values.
PixelArguments PopPixelArguments() {
  const uint32_t y = static_cast<uint32_t>(PopInteger());
  const uint32_t x = static_cast<uint32_t>(PopInteger());
  ImageRecord* image = PopImage();
  return {image && HasPixelAccess(*image) ? image : nullptr, x, y};
}

// A colour argument is taken as it is stored: its first three bytes are red,
// green and blue, whatever its type.
uint32_t PopColour() { return ReadWord(PopNode()) & 0xFFFFFF; }

}  // namespace

// Instruction OpGetPixel (t): pops y, x and the image; t := the pixel as RGB.
void OpGetPixel() {
  const PixelArguments at = PopPixelArguments();
  NamedNode* result = PushResult(kRgb);
  if (at.image) WriteWord(result, ReadPixelColour(*at.image, at.x, at.y));
}

// Instruction OpSetPixel: pops the colour, y, x and the image; sets the pixel.
void OpSetPixel() {
  const uint32_t colour = PopColour();
  const PixelArguments at = PopPixelArguments();
  if (at.image) WritePixelColour(*at.image, at.x, at.y, colour);
}

// The pushes of its arguments and the assignment of its result are fused
// with GETPIXEL and SETPIXEL by the executor, which gets these by
// registration (image_handlers.cpp).
bool FusedGetPixel(const NamedNode* image, uint32_t x, uint32_t y, NamedNode* result, NamedNode* target) {
  const ImageRecord* record = QuietImage(image);
  if (!record || target->key != kRgb) return false;
  result->key = kRgb;
  if (const uint8_t* pixel = Pixel24(*record, x, y)) WriteWord(result, PackRgb(pixel[2], pixel[1], pixel[0]));
  else if (HasPixelAccess(*record)) WriteWord(result, ReadPixelColour(*record, x, y));
  WriteWord(target, ReadWord(result));
  return true;
}

bool FusedSetPixel(const NamedNode* image, uint32_t x, uint32_t y, const NamedNode* colour) {
  const ImageRecord* record = QuietImage(image);
  if (!record) return false;
  if (uint8_t* pixel = Pixel24(*record, x, y)) {
    // Byte by byte, as the colour's members were just written.
    MarkWritten(record->memory, pixel);
    pixel[0] = colour->payload[2];
    pixel[1] = colour->payload[1];
    pixel[2] = colour->payload[0];
  } else if (HasPixelAccess(*record)) {
    WritePixelColour(*record, x, y, ReadWord(colour) & 0xFFFFFF);
  }
  return true;
}

// Instruction OpGetPixelVal (t): pops y, x and the image; t := the stored value.
void OpGetPixelVal() {
  const PixelArguments at = PopPixelArguments();
  NamedNode* result = PushResult(kFloat);
  if (at.image) StoreFloat(result, ReadPixelValue(*at.image, at.x, at.y));
}

// Instruction OpSetPixelVal: pops the value, y, x and the image; stores it.
void OpSetPixelVal() {
  const uint32_t value = static_cast<uint32_t>(PopInteger());
  const PixelArguments at = PopPixelArguments();
  if (at.image) WritePixelValue(*at.image, at.x, at.y, value);
}

// Instruction OpGetPalette (t): pops the index and the image; t := the entry as RGB.
void OpGetPalette() {
  const int32_t index = PopInteger();
  const ImageRecord* image = PopImage();
  NamedNode* result = PushResult(kRgb);
  if (image) WriteWord(result, ReadTableEntry(*image, index));
}

// Instruction OpSetPalette: pops the colour, the index and the image; sets the entry.
void OpSetPalette() {
  const uint32_t colour = PopColour();
  const int32_t index = PopInteger();
  const ImageRecord* image = PopImage();
  if (image) WriteTableEntry(*image, index, colour);
}

// Instruction OpGetAlpha (t): pops y, x and the image; t := the pixel's alpha,
// 255 on an image without alpha.
void OpGetAlpha() {
  const PixelArguments at = PopPixelArguments();
  NamedNode* result = PushResult(kFloat);
  if (at.image) StoreFloat(result, ReadPixelAlpha(*at.image, at.x, at.y));
}

// Instruction OpSetAlpha: pops the alpha, y, x and the image; sets the pixel's
// alpha, an error on an image without alpha.
void OpSetAlpha() {
  const uint32_t alpha = static_cast<uint32_t>(PopInteger());
  const PixelArguments at = PopPixelArguments();
  if (!at.image) return;
  if (!HasAlpha(*at.image)) ReportError("Error: Image has no alpha channel");
  else WritePixelAlpha(*at.image, at.x, at.y, alpha);
}

}  // namespace ombrix
