// The pixel probe: one pixel of one image variable, watched for the pixel
// built-ins that read or write it.
#pragma once

#include <cstdint>
#include <string>

namespace ombrix {

struct PixelProbe {
  std::string image;  // the DEVCON variable's name
  uint32_t x;         // column, from the left
  uint32_t y;         // line, from the top
};

// The name of the pixel built-in ("GetPixel") that the instruction at
// `position`, about to run, is, when its stacked arguments address the probed
// pixel (coordinates wrapping as the built-ins wrap them); null otherwise.
// Looks without reporting anything.
const char* ProbedPixelAccess(const PixelProbe& probe, int32_t position);

}  // namespace ombrix
