// The state of Caps Lock, Num Lock and Scroll Lock, where the window system
// tells it (X11).
#pragma once

#include <optional>

namespace ombrix {

struct LockKeys {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// Nothing when the window system does not tell.
std::optional<LockKeys> QueryLockKeys();

}  // namespace ombrix
