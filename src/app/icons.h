// The editor's own pictures, drawn rather than loaded: icon 128 (the main
// window's) and the ten toolbar images of bitmap 128.
#pragma once

#include <QIcon>
#include <QImage>

namespace ombrix {

constexpr int kToolbarImageCount = 10;

// A framed picture, half of it seen through a filter.
QIcon MainFrameIcon();

// The same, drawn `size` pixels square.
QImage MainFrameImage(int size);

// Image `index` of the toolbar, in the order New, Open, Save, Cut, Copy,
// Paste, Run, Print, About, Context help; 16 x 15 pixels at scale 1.
QIcon ToolbarIcon(int index);

// The Run button's image while a run is going, in the toolbar's size.
QIcon StopIcon();

// The Live mode button's image, in the toolbar's size.
QIcon LiveModeIcon();

}  // namespace ombrix
