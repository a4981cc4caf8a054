#pragma once

namespace trov {

// The application id: the name of the desktop entry without ".desktop", which desktops match
// to the program's windows (the Wayland app id; on X11 the entry names the window class).
inline constexpr char kDesktopFileName[] = "org.example.trov";

// Ties the program to its desktop entry and loads Qt's own texts in the user's language.
// Called once at start, after the application object exists.
void JoinDesktop();

}  // namespace trov
