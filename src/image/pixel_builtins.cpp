// GETPIXEL, SETPIXEL, GETPIXELVAL, SETPIXELVAL, GETPALETTE and SETPALETTE.
// They report nothing of their own: images they cannot address are left alone
// and the functions' results keep their previous value.
#include "engine/builtin_steps.h"
#include "engine/handlers.h"
#include "engine/values.h"
#include "image/image_arguments.h"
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

void OpGetPixel() {
  const PixelArguments at = PopPixelArguments();
  NamedNode* result = PushResult(kRgb);
  if (at.image) WriteWord(result, ReadPixelColour(*at.image, at.x, at.y));
}

void OpSetPixel() {
  const uint32_t colour = PopColour();
  const PixelArguments at = PopPixelArguments();
  if (at.image) WritePixelColour(*at.image, at.x, at.y, colour);
}

// Loops read pixels into an RGB variable at coordinates they hold in
// variables: the fused form of GETPIXEL and its assignment.
bool FusedGetPixelAssign(const Instruction* in) {
  ImageRecord* image = QuietImage(in[0].operand.node);
  const NamedNode* x = in[1].operand.node;
  const NamedNode* y = in[2].operand.node;
  NamedNode* result = in[3].operand.node;
  NamedNode* target = in[4].operand.node;
  if (!image || !ReadsQuickly(x) || !ReadsQuickly(y) || target->key != kRgb) return false;
  const uint32_t row = static_cast<uint32_t>(Truncate(ReadNumber(y)));
  const uint32_t column = static_cast<uint32_t>(Truncate(ReadNumber(x)));
  result->key = kRgb;
  if (HasPixelAccess(*image)) WriteWord(result, ReadPixelColour(*image, column, row));
  WriteWord(target, ReadWord(result));
  return true;
}

bool FusedSetPixel(const Instruction* in) {
  ImageRecord* image = QuietImage(in[0].operand.node);
  const NamedNode* x = in[1].operand.node;
  const NamedNode* y = in[2].operand.node;
  if (!image || !ReadsQuickly(x) || !ReadsQuickly(y)) return false;
  const uint32_t colour = ReadWord(in[3].operand.node) & 0xFFFFFF;
  const uint32_t row = static_cast<uint32_t>(Truncate(ReadNumber(y)));
  const uint32_t column = static_cast<uint32_t>(Truncate(ReadNumber(x)));
  if (HasPixelAccess(*image)) WritePixelColour(*image, column, row, colour);
  return true;
}

void OpGetPixelVal() {
  const PixelArguments at = PopPixelArguments();
  NamedNode* result = PushResult(kFloat);
  if (at.image) StoreFloat(result, ReadPixelValue(*at.image, at.x, at.y));
}

void OpSetPixelVal() {
  const uint32_t value = static_cast<uint32_t>(PopInteger());
  const PixelArguments at = PopPixelArguments();
  if (at.image) WritePixelValue(*at.image, at.x, at.y, value);
}

void OpGetPalette() {
  const int32_t index = PopInteger();
  const ImageRecord* image = PopImage();
  NamedNode* result = PushResult(kRgb);
  if (image) WriteWord(result, ReadTableEntry(*image, index));
}

void OpSetPalette() {
  const uint32_t colour = PopColour();
  const int32_t index = PopInteger();
  const ImageRecord* image = PopImage();
  if (image) WriteTableEntry(*image, index, colour);
}

}  // namespace ombrix
