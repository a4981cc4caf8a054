#pragma once

#include <QString>
#include <functional>

namespace trov {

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
