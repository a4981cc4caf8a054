#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace trov {

// Where a window whose size with frame is frameSize goes to be centred on a screen area:
// half the room left on each axis (truncated), never less than 0, from the area's corner.
QPoint CentredTopLeft(const QRect& area, const QSize& frameSize);

// The window's size with its frame. The frame is known only once the window system has
// decorated the window; before that, the frame of the reference window (decorated by the same
// window manager), if one is given and shown, stands in for it.
QSize FrameSize(QWidget& window, const QWidget* reference = nullptr);

}  // namespace trov
