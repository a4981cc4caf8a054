#pragma once

#include <QPointer>
#include <QWidget>

namespace trov {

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

}  // namespace trov
