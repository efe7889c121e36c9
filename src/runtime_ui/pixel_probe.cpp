/*
 * Tells, before an instruction runs, whether it is a pixel built-in about to touch the probed
 * pixel. ProbedPixelAccess recognises the built-in by its handler, then reads image, x and y where
 * they lie on the operand stack. Nothing is popped, so the instruction still finds its arguments.
 */
#include "runtime_ui/pixel_probe.h"

#include <cstring>

#include "engine/instructions.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"
#include "engine/values.h"
#include "image/image_values.h"

namespace ombrix {

namespace {

// The pixel built-ins and how many of their arguments lie above y.
struct PixelBuiltin {
  Opcode opcode;
  int argumentsAboveY;
};
constexpr PixelBuiltin kPixelBuiltins[] = {
    {Opcode::kGetPixel, 0},
    {Opcode::kGetPixelVal, 0},
    {Opcode::kSetPixel, 1},
    {Opcode::kSetPixelVal, 1},
    {Opcode::kGetAlpha, 0},
    {Opcode::kSetAlpha, 1},
};

// A coordinate as the built-in will take it, when reading it reports nothing.
bool PeekCoordinate(StackWord word, uint32_t& coordinate) {
  // A return index is not a value, so it is ruled out before the word is taken as a node.
  if (IsReturnIndex(word)) return false;
  const NamedNode* node = NodeOf(word);
  const bool rgbMember = node->key >= kMemberRed && node->key <= kMemberBlue;
  if (node->key != kFloat && !rgbMember) return false;
  // A negative value becomes a large unsigned one before it wraps: -1 is 4294967295, which in a
  // width of 10 is column 5, not 9.
  coordinate = static_cast<uint32_t>(Truncate(ReadNumber(node)));
  return true;
}

// An extent of zero or less leaves the coordinate alone, which also avoids a division by zero.
uint32_t Wrapped(uint32_t coordinate, int32_t extent) {
  return extent > 0 ? coordinate % static_cast<uint32_t>(extent) : coordinate;
}

}  // namespace

const char* ProbedPixelAccess(const PixelProbe& probe, int32_t position) {
  const Handler handler = InstructionTable[position].handler;
  for (const PixelBuiltin& builtin : kPixelBuiltins) {
    if (HandlerOf(builtin.opcode) != handler) continue;
    const InstructionInfo& info = InfoOf(builtin.opcode);
    // Skipping what lies above y gives one layout for readers and writers: top[-1] is y, top[-2]
    // is x and top[-3] is the image.
    const StackWord* top = StackPointer - builtin.argumentsAboveY;
    if (top - OperandStack < 3 || IsReturnIndex(top[-3])) return nullptr;
    const NamedNode* image = NodeOf(top[-3]);
    if (image->key != kDevcon || !image->name || probe.image != image->name) return nullptr;
    const BitmapInfoHeader* header = HeaderOf(ImageOf(image));
    uint32_t x, y;
    if (!header || !PeekCoordinate(top[-2], x) || !PeekCoordinate(top[-1], y)) return nullptr;
    const bool probed = Wrapped(x, header->biWidth) == probe.x && Wrapped(y, header->biHeight) == probe.y;
    return probed ? info.name + 2 : nullptr;  // "OpGetPixel" without its "Op"
  }
  return nullptr;
}

}  // namespace ombrix
