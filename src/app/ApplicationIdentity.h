// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The application's names. Kept apart from the application object (Application.h, which
// includes this), so that the message boxes, which the application object shows, can name the
// application without depending on it.

namespace trov {

// The application title: the caption of the main window and of every error box.
inline constexpr char kApplicationTitle[] = "TROV v1.0 by YELK";

// The window system holds a caption of at most 255 characters.
static_assert(sizeof(kApplicationTitle) - 1 <= 255);

// The application id: the name of the desktop entry without ".desktop", which desktops match
// to the program's windows (the Wayland app id; on X11 the entry names the window class). The
// build sets it, and names the desktop entry and the metainfo after it.
inline constexpr char kDesktopFileName[] = TROV_APP_ID;

}  // namespace trov
