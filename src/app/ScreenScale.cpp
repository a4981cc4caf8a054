// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "ScreenScale.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace trov {
namespace {

// The native window at the window's size in the pixels of the screen it is on now. Setting the
// native geometry hands the size limits to the window system again too, in the same pixels.
void FitToScreen(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle || window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    handle->resize(window.size());
}

class TScreenScaleFollower : public QObject {
public:
    explicit TScreenScaleFollower(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::ScreenChangeInternal) {
            FitToScreen(window_);
        }
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void FollowScreenScale(QWidget& window) {
    new TScreenScaleFollower(window);
}

}  // namespace trov
