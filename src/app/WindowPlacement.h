// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace trov {

// Where a window whose size with frame is frameSize goes to be centred on a screen area:
// half the room left on each axis (truncated), never less than 0, from the area's corner.
QPoint CentredTopLeft(const QRect& area, const QSize& frameSize);

// Where the save dialog goes on a monitor: centred across, one third of the free height down
// (both truncated toward zero, and not held inside the monitor).
QPoint SaveDialogTopLeft(const QRect& monitor, const QSize& dialogSize);

// What to do with a window that was centred at its first showing once the window system may
// have decorated it. A window is centred before it is shown, when its frame is not known yet
// (or only guessed from another window); the window system then puts either the frame's or the
// window's own top-left corner where it was asked to.
struct FrameCheck {
    enum class Action {
        Wait,    // the frame is not known yet: check again later
        Keep,    // it stands centred with its real frame, or it has been moved meanwhile
        MoveTo,  // move the frame's top-left corner to `frameTopLeft`
    };
    Action action = Action::Wait;
    QPoint frameTopLeft;
};

// The decision for a window centred on `area`, asked to stand at `requested`, whose own
// rectangle (without frame) is `client` and whose frame adds `frame` around it (all zero while
// the frame is not known).
FrameCheck CheckRealFrame(const QRect& area, const QPoint& requested, const QRect& client,
                          const QMargins& frame);

// Shows a window for the first time, centred with its frame on the primary screen. As soon as
// the real frame is known it is centred again with that frame, unless it has been moved.
void ShowCentredOnPrimaryScreen(QWidget& window);

// Places a window that is about to be shown for the first time: centred with its frame on the
// primary screen, or on the screen of the active window when that lies on another one. The
// frame of the active window stands in for its own until that is known; then it is centred
// again with its real frame, unless it has been moved or hidden meanwhile.
void CentreOnActiveScreen(QWidget& window);

// The size a dialog that would like `wanted` gets on a screen whose free area is `available`,
// when the window system adds `frame` around it: no larger than fits with its frame, and no
// smaller than `minimum`.
QSize SizeWithinScreen(const QSize& wanted, const QSize& minimum, const QRect& available,
                       const QMargins& frame);

// Places the save dialog, at its size to be shown (made smaller where it would not fit on the
// screen with its frame), on the monitor of `owner` (of the dialog
// itself when there is no owner) by the one-third rule above.
void PlaceSaveDialog(QWidget& dialog, const QWidget* owner);

}  // namespace trov
