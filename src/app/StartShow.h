// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

class QMainWindow;

namespace trov {

// How the main window is shown when the program starts.
enum class StartShow {
    Normal,
    Maximized,                   // maximized, although the window has no maximize box
    MinimizedWithoutActivation,  // only the taskbar button shows until the user restores it
};

// The Windows show command a process was started with (STARTUPINFO::wShowWindow, which counts
// only when `given`, that is when STARTF_USESHOWWINDOW is set): SW_SHOWMAXIMIZED (3) and
// SW_SHOWMINNOACTIVE (7) change the first showing; every other command leaves it normal.
StartShow StartShowFromCommand(bool given, int command);

// Shows the main window for the first time, centred with its frame on the primary screen, in
// the way asked. Maximized, the fixed-size window gives up its fixed size (it still has no
// maximize box and no sizing border) so that it can fill the screen, and the controls that lie
// below its normal client area, the log area among them, come into view. Minimized, it is shown
// without being activated; the window keeps its centred place for when it is restored.
void ShowMainWindowAtStart(QMainWindow& window, StartShow how);

}  // namespace trov
