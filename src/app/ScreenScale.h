// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

namespace trov {

// Keeps a top-level window at the size its layout needs on the screen it is on, where each
// monitor has a scale factor of its own (QT_SCREEN_SCALE_FACTORS on X11). When the window
// system moves the window onto a monitor of another factor, the toolkit draws the window at the
// new factor but leaves the native window, and the size limits that the window manager sees,
// at the old one's pixels: part of the window is cut off, or it stands in empty space. On each
// change of screen the native window is resized to the window's size in the new screen's
// pixels, which hands the size limits to the window system again as well. A maximized or
// full-screen window is left to the window system.
void FollowScreenScale(QWidget& window);

}  // namespace trov
