#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace trov {

// Shows a modal message box over the whole application with the given text, caption and icon
// and one OK button, and returns the button pressed. It opens over the active window, on its
// monitor; afterwards that window is active again, with the keyboard focus on the control that
// had it. The text is shown as plain text: a message may quote whatever the user typed.
int ApplicationMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);

// Stands in for the real message box (tests record what would be shown). Returns the button
// pressed.
using MessageBoxPresenter =
    std::function<int(const QString& text, const QString& caption, QMessageBox::Icon icon)>;

// Replaces the real message box; an empty function restores it.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace trov
