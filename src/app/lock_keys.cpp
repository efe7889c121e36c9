/*
 * Reads the lock keys from the X server's named keyboard indicators, or answers nothing in builds
 * without X11.
 */
#include "app/lock_keys.h"

#include <QGuiApplication>

#if defined(OMBRIX_HAVE_X11) && QT_CONFIG(xcb)
#define OMBRIX_LOCK_KEYS_FROM_X11
#include <X11/XKBlib.h>
#endif

namespace ombrix {

#ifdef OMBRIX_LOCK_KEYS_FROM_X11

namespace {

bool IndicatorOn(Display* display, const char* name) {
  // True looks up without creating: an unknown name gives None and counts as off.
  const Atom atom = XInternAtom(display, name, True);
  Bool on = False;
  return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

}  // namespace

std::optional<LockKeys> QueryLockKeys() {
  // Null under another platform plugin, such as Wayland, even in an X11 build.
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return std::nullopt;
  return LockKeys{IndicatorOn(display, "Caps Lock"), IndicatorOn(display, "Num Lock"),
                  IndicatorOn(display, "Scroll Lock")};
}

#else

std::optional<LockKeys> QueryLockKeys() { return std::nullopt; }

#endif

}  // namespace ombrix
