// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <optional>

#include "StartShow.h"

class QCoreApplication;
class QWidget;
class QWindow;

namespace trov {

// What the program takes from the system it runs on. One implementation per system family,
// chosen by CMake: SystemServicesWin32.cpp and SystemServicesPosix.cpp.

// The decimal separator of the user's regional settings, through DecimalSeparatorFrom: one
// ASCII byte, "." for anything else. On Windows the first character of the thread locale's
// decimal separator (LOCALE_SDECIMAL); elsewhere the C locale's radix character, which
// QApplication has set from the environment.
char UserDecimalSeparator();

// Keeps the numbers' separator in step with the user's settings while the program runs. On
// Windows each settings-change broadcast (WM_SETTINGCHANGE) and each "TaskbarCreated" broadcast
// that reaches a window of the program sets the thread's locale to the user's default and reads
// the separator again. On X11 and Wayland the locale is the environment's, fixed for the life of
// the process, and no desktop announces a change of it to running programs: the separator read
// at start stays (the manual page says so). A QEvent::LocaleChange that reaches the application
// object still makes it read the separator again.
void FollowUserLocaleChanges(QCoreApplication& application);

// Keeps the program off a message bus that nobody started for it. Where no session bus is
// announced (DBUS_SESSION_BUS_ADDRESS unset or empty, and no bus socket in XDG_RUNTIME_DIR),
// the D-Bus library would start one of its own that outlives the program ("autolaunch"); the
// address is then set to one that connects nowhere, so the toolkit's bus users (the
// accessibility bridge, the global menu) stay off, as they do without a screen reader. Programs
// started from this one inherit that address. Called before the application object exists. On
// Windows there is no session bus: it does nothing there.
void StayOffAnUnannouncedSessionBus();

// Where the program looked for a display, for the one line it prints when none could be
// opened: on X11 and Wayland systems the values of DISPLAY and WAYLAND_DISPLAY ("DISPLAY is not
// set, WAYLAND_DISPLAY is \"wayland-0\""); on Windows the interactive desktop.
QString WhereTheDisplayWasLookedFor();

// Whether the toolkit draws the title bar of `shown`, a window it has just shown, itself: under
// Wayland where the compositor leaves decorations to its clients (weston, GNOME), which the
// toolkit then draws around the window. Its own title bar does not follow the window's flags.
// Elsewhere the window system draws title bars: false.
bool ToolkitDrawsTitleBars(const QWindow& shown);

// Ends the process with exit code `code` where the toolkit's own teardown can hang, once the
// program's windows are gone: under Wayland, where the toolkit's teardown of its connection to
// the compositor can wait for ever for its event thread (the windows gone, the process left
// running, seen under load). Nothing of the program needs that teardown: output is flushed,
// and files are closed after every save. Elsewhere it returns, and the caller tears the
// application down as usual.
void EndWhereTeardownCanHang(int code);

// How the starter of this process asked its first window to be shown: on Windows the show
// command of the process's start-up information; elsewhere nothing passes one, so Normal.
StartShow ProcessStartShow();

// What the save dialog is asked to show: its caption, the name in its file-name box, the
// extension appended to a name typed without one, the file types ("description|pattern|..."),
// the one preselected (counted from 1), and the folder it opens in when the name gives none.
struct SaveDialogRequest {
    QString title;
    QString fileName;
    QString defaultExt;
    QString filter;
    int filterIndex = 1;
    QString initialDir;
};

// What the user confirmed in it: the full path chosen and the file type (counted from 1).
struct SaveDialogChoice {
    QString fileName;
    int filterIndex = 1;
};

// Whether the system has a save dialog of its own that the program shows rather than the
// toolkit's. On Windows it does: the system's Explorer-style dialog, which keeps no state of
// the program's. Elsewhere the toolkit's widget is the program's (SaveDialog.cpp says why).
bool HasSystemSaveDialog();

// Shows the system's own save dialog modally, owned by the window of `owner`, and waits for it.
// Once it has opened it is moved onto the monitor that holds `owner`: centred across, a third
// of the free height from the top. Returns the choice, or nothing on Cancel, Esc, the close box
// or a failure of the dialog. Only where HasSystemSaveDialog().
std::optional<SaveDialogChoice> RunSystemSaveDialog(const SaveDialogRequest& request,
                                                    QWidget* owner);

}  // namespace trov
