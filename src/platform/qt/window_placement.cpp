/*
 * Finds a place for a window that would cover the editor's text. A window clear of the text stays
 * where it was asked; otherwise places beside the editor, then around the text, are tried in turn,
 * each moved into the available area. The first that misses the text wins, or else the one
 * covering least of it.
 */
#include "platform/qt/window_placement.h"

#include <algorithm>
#include <initializer_list>

namespace ombrix {

namespace {

// Moved the least along each axis to lie within `available`, where it fits.
QRect Within(QRect rect, const QRect& available) {
  // Too large a span is aligned to the low edge. Otherwise 1700 to 2099 within 0 to 1919 moves by
  // -180, to 1520 to 1919.
  const auto shift = [](int low, int high, int from, int to) {
    if (high - low > to - from) return from - low;
    if (low < from) return from - low;
    if (high > to) return to - high;
    return 0;
  };
  rect.translate(shift(rect.left(), rect.right(), available.left(), available.right()),
                 shift(rect.top(), rect.bottom(), available.top(), available.bottom()));
  return rect;
}

long long Covered(const QRect& rect, const QRect& text) {
  const QRect common = rect.intersected(text);
  return static_cast<long long>(common.width()) * common.height();
}

}  // namespace

QRect ClearOfText(const QRect& asked, const QRect& editor, const QRect& text, const QRect& available) {
  if (text.isEmpty() || !asked.intersects(text)) return asked;
  // QRect::right() is the last pixel inside, hence the 1 more.
  const auto right = [&asked](const QRect& of) { return asked.translated(of.right() + 1 - asked.left(), 0); };
  const auto left = [&asked](const QRect& of) { return asked.translated(of.left() - 1 - asked.right(), 0); };
  const auto below = [&asked](const QRect& of) { return asked.translated(0, of.bottom() + 1 - asked.top()); };
  const auto above = [&asked](const QRect& of) { return asked.translated(0, of.top() - 1 - asked.bottom()); };
  QRect best = Within(asked, available);
  for (const QRect& place : {right(editor), left(editor), right(text), left(text), below(text), above(text)}) {
    const QRect inside = Within(place, available);
    if (!inside.intersects(text)) return inside;
    // On a tie the earlier place stays.
    if (Covered(inside, text) < Covered(best, text)) best = inside;
  }
  return best;
}

}  // namespace ombrix
