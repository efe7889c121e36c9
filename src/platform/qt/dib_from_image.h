// The conversion of an image another program put on the clipboard into an
// image block.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace ombrix {

// A packed bitmap of `image`, 1 or 8 bits with its colour table when it has
// one, 32 bits with alpha when it has alpha and 24 bits otherwise; empty when
// it would be too large.
std::vector<uint8_t> DibFromImage(const QImage& image);

}  // namespace ombrix
