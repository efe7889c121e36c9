// Values that hold images: DEVCON variables, image results and the members of
// a DEVCON variable. Their payload is the image library's; the engine reaches
// it only through these operations, which the image library installs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/named_list.h"

namespace ombrix {

struct ImageValueOperations {
  // Makes the DEVCON `target` name the image of `source`; false, with the
  // target emptied, when `source` holds no image.
  bool (*assign)(NamedNode* target, const NamedNode* source);
  // The number an image member (Width, Height, Res, BitCount, ClrImp) reads;
  // false after reporting why there is none.
  bool (*readMember)(const NamedNode* member, double& value);
  // Stores `value` in the member Res or ClrImp, or reports why it cannot.
  void (*writeMember)(NamedNode* member, double value);
  // Whether SETPIXEL may write the images of `written` from several threads
  // at once while those of `read` are read: each holds pixels of its own of
  // 16 bits or more, and the passes' coordinates `low` to `high` lie inside
  // it as columns (`columns`) and as lines (`lines`). Then marks for the
  // preview, ahead, what the passes may write as written (the lines from low
  // to high, or all when they are columns), so that the writes themselves
  // change nothing the threads share.
  bool (*prepareParallelWrites)(NamedNode* const* written, size_t writtenCount, NamedNode* const* read,
                                size_t readCount, uint32_t low, uint32_t high, bool columns, bool lines);
};

// Until the image library installs its operations, no value holds an image.
void InstallImageValueOperations(const ImageValueOperations& operations);
const ImageValueOperations& ImageValues();

}  // namespace ombrix
