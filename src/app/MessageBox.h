// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace trov {

// The program's message boxes: the application message box, the text it shows for a message
// of any length, and the error box with the error guard that every command runs under.

// Remembers the active window and the control in it that has the keyboard focus, and gives
// the activation and the focus back to them when it goes out of scope. Wrapped around a modal
// box or dialog, it leaves the program's windows as they were before, whatever the window
// system does (or does not do) when the box closes.
class TActivationKeeper {
public:
    TActivationKeeper();
    ~TActivationKeeper();
    TActivationKeeper(const TActivationKeeper&) = delete;
    TActivationKeeper& operator=(const TActivationKeeper&) = delete;

    // The window that was active, or nullptr: the owner for a box shown meanwhile.
    QWidget* ActiveWindow() const { return activeWindow_; }

private:
    QPointer<QWidget> activeWindow_;
    QPointer<QWidget> focusWidget_;
};

// The application window: the owner of every message box that opens while no window of the
// program is active, as right after a dialog has closed and before the window system has given
// the activation back. Without an owner a box would be a window of its own, with a taskbar
// button of its own. The main window makes itself the application window when it is built
// first; it stops being it when it is destroyed.
void SetApplicationWindow(QWidget* window);
QWidget* ApplicationWindow();

// A message box shows a message of up to this many characters whole (ShownMessageText).
inline constexpr qsizetype kWholeMessageLimit = 400;

// The text a message box shows for `message`. A message of up to kWholeMessageLimit characters
// is shown whole, as it stands but for its words longer than 60 characters (a rejected operand
// of one long word), which are broken into lines of 60, so that the box stays on the screen and
// every character can be read. A longer one (an error can quote a pasted text of any length) is
// shown by its start and its end with a line holding "…" between them, so that the box opens at
// once and fits on the screen; long lines of that excerpt are broken, as a single word of thousands
// of characters could not be otherwise. The shown text ends as the message does, so a full stop
// that the error box appended stays in sight. A character is never split. The whole message
// stands under the details button, selectable and copyable there.
QString ShownMessageText(const QString& message);

// Shows a modal message box over the whole application with the given text, caption and icon
// and one OK button, and returns the button pressed. It opens over the active window, on its
// monitor, owned by it (by the application window when none is active); afterwards that window is
// active again, with the keyboard focus on the control that had it. The text is shown as plain
// text: a message may quote whatever the user typed.
int ApplicationMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);

// Stands in for the real message box (tests record what would be shown). Returns the button
// pressed.
using MessageBoxPresenter =
    std::function<int(const QString& text, const QString& caption, QMessageBox::Icon icon)>;

// Replaces the real message box; an empty function restores it.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The text the error box shows for an error message: the message with "." appended when it is
// not empty and the code of its last character in code page 1251 lies above 46, the code of
// "." itself. So a message ending in ".", a blank, a control character or one of ! " # $ % & '
// ( ) * + , - keeps its end; one ending in a letter, a digit, "/", ":", "?" or any non-ASCII
// character (every one of them lies above 127 in that code page) gets the period.
QString ErrorBoxText(const QString& message);

// Reports an error that escaped a command: cancels any mouse capture, then shows the message
// (with the rule above) in the application message box with the application title as caption,
// the error icon and one OK button, and returns when the user has dismissed it.
void ShowErrorBox(const QString& message);

// The error guard around one piece of event handling: runs `handling`; an error that escapes
// it is shown in the error box, and the program goes on with the next event. Returns false
// after an error. Errors that are not the program's own (a std::exception of another kind)
// are reported the same way, with their what() text. Every command runs under it right where
// the toolkit calls into the program: Qt is built without exception support, so an error must
// never unwind through its frames, which would be left without their clean-up.
bool RunGuarded(const std::function<void()>& handling);

}  // namespace trov
