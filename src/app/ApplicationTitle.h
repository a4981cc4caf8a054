#pragma once

namespace trov {

// The application title: the caption of the main window and of every error box.
inline constexpr char kApplicationTitle[] = "TROV v1.0 by YELK";

// The window system holds a caption of at most 255 characters.
static_assert(sizeof(kApplicationTitle) - 1 <= 255);

}  // namespace trov
