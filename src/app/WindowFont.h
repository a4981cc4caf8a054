#pragma once

#include <QFont>

namespace trov {

// "MS Sans Serif" at the given pixel size. Where that family is missing, Nimbus Sans, whose
// letters have nearly the same widths, so that every caption fits the place laid out for it;
// failing both, the system's sans-serif.
QFont SansSerifFont(int pixelSize);

// The font of both windows: that family at 11 pixels.
QFont WindowFont();

}  // namespace trov
