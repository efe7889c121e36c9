// Dialog templates measure in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>

namespace ombrix {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width as the window system the templates come from takes it:
    // the 52 letters' width over 26, halved and rounded.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseWidth_ = (letters / 26 + 1) / 2;
    baseHeight_ = metrics.height();
  }

  int X(int units) const { return Scale(units, baseWidth_, 4); }
  int Y(int units) const { return Scale(units, baseHeight_, 8); }
  QRect Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
  }

 private:
  // units x base / divisor, rounded to the nearest pixel.
  static int Scale(int units, int base, int divisor) {
    return (units * base + divisor / 2) / divisor;
  }

  int baseWidth_;
  int baseHeight_;
};

}  // namespace ombrix
