#include "ActivationKeeper.h"

#include <QApplication>

namespace trov {

TActivationKeeper::TActivationKeeper()
    : activeWindow_(QApplication::activeWindow()), focusWidget_(QApplication::focusWidget()) {}

TActivationKeeper::~TActivationKeeper() {
    if (!activeWindow_ || !activeWindow_->isVisible()) {
        return;
    }
    activeWindow_->activateWindow();
    if (focusWidget_ && focusWidget_->window() == activeWindow_ && focusWidget_->isEnabled()) {
        // Not a focus the user moves: an edit box keeps its selection as it was.
        focusWidget_->setFocus(Qt::ActiveWindowFocusReason);
    }
}

}  // namespace trov
