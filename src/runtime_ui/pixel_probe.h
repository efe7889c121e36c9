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

// Whether the instruction at `position`, about to run, is a pixel built-in
// whose stacked arguments address the probed pixel (coordinates wrapping as
// the built-ins wrap them). Looks without reporting anything.
bool TouchesProbedPixel(const PixelProbe& probe, int32_t position);

}  // namespace ombrix
