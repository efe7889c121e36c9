// What the run shows the user in a box, the progress dialog or the debug
// listing is cut to one length.
#pragma once

#include <cstddef>

namespace ombrix {

// Characters of a message, a progress text or a debug line; more are cut.
constexpr size_t kMaxShownText = 255;

}  // namespace ombrix
