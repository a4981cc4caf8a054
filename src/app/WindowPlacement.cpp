// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace trov {
namespace {

// Watches a window through its first showing: calls Check() on every event that may tell its
// real frame, until Check() decides or the window is hidden. Ends by deleting itself.
class TFrameWatcher : public QObject {
public:
    explicit TFrameWatcher(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
            case QEvent::Paint:
                Check();
                break;
            case QEvent::Hide:
                Finish();
                break;
            default:
                break;
        }
        return false;
    }

    virtual void Check() = 0;

    void Finish() {
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
};

// Watches a window from its first placement until its real frame is known, then centres it
// again with that frame if it still stands where it was put. Ends with that decision, or when
// the window is hidden (its first showing is over).
class TFrameCentring : public TFrameWatcher {
public:
    TFrameCentring(QWidget& window, const QRect& area, const QPoint& requested)
        : TFrameWatcher(window), area_(area), requested_(requested) {}

private:
    void Check() override {
        QWindow* handle = window_.windowHandle();
        if (!handle || !handle->isVisible()) {
            return;
        }
        const FrameCheck check =
            CheckRealFrame(area_, requested_, handle->geometry(), handle->frameMargins());
        if (check.action == FrameCheck::Action::MoveTo) {
            handle->setFramePosition(check.frameTopLeft);
        }
        if (check.action != FrameCheck::Action::Wait) {
            Finish();
        }
    }

    QRect area_;
    QPoint requested_;
};

// Frame margins come in whole device-independent pixels; under a fractional scale factor each
// may be up to one pixel short of the frame on screen.
QMargins WithRounding(const QMargins& frame, qreal devicePixelRatio) {
    if (devicePixelRatio == std::floor(devicePixelRatio)) {
        return frame;
    }
    return frame + QMargins(1, 1, 1, 1);
}

// Watches the save dialog, placed before its own frame was known (a resizable window may have
// a wider frame than its owner), until the frame is known; if the dialog does not fit on the
// screen with it, makes it smaller and places it again by the same rule.
class TFitOnScreen : public TFrameWatcher {
public:
    TFitOnScreen(QWidget& dialog, const QRect& monitor, const QRect& available)
        : TFrameWatcher(dialog), monitor_(monitor), available_(available) {}

private:
    void Check() override {
        QWindow* handle = window_.windowHandle();
        if (!handle || !handle->isVisible() || handle->frameMargins().isNull()) {
            return;
        }
        const QMargins frame = WithRounding(handle->frameMargins(), handle->devicePixelRatio());
        const QSize size =
            SizeWithinScreen(window_.size(), window_.minimumSizeHint(), available_, frame);
        Finish();
        if (size != window_.size()) {
            window_.resize(size);
            window_.move(SaveDialogTopLeft(monitor_, size.grownBy(frame)));
        }
    }

    QRect monitor_;
    QRect available_;
};

// The window's size with its frame. The frame is known only once the window system has
// decorated the window; before that, the frame of the reference window (decorated by the same
// window manager), if one is given and shown, stands in for it.
QSize FrameSize(const QWidget& window, const QWidget* reference) {
    QMargins margins;
    if (const QWindow* handle = window.windowHandle()) {
        margins = handle->frameMargins();
    }
    if (margins.isNull() && reference && reference->isVisible() && reference->windowHandle()) {
        margins = reference->windowHandle()->frameMargins();
    }
    return window.size().grownBy(margins);
}

// The size the window will show with: its layout settled, its own size computed.
void SettleSize(QWidget& window) {
    window.ensurePolished();
    if (QLayout* layout = window.layout()) {
        layout->activate();
    }
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
}

void CentreOn(QWidget& window, const QRect& area, const QWidget* reference) {
    SettleSize(window);
    const QPoint requested = CentredTopLeft(area, FrameSize(window, reference));
    window.move(requested);
    new TFrameCentring(window, area, requested);
}

}  // namespace

QPoint CentredTopLeft(const QRect& area, const QSize& frameSize) {
    const int left = std::max(0, (area.width() - frameSize.width()) / 2);
    const int top = std::max(0, (area.height() - frameSize.height()) / 2);
    return area.topLeft() + QPoint(left, top);
}

QPoint SaveDialogTopLeft(const QRect& monitor, const QSize& dialogSize) {
    return monitor.topLeft() + QPoint((monitor.width() - dialogSize.width()) / 2,
                                      (monitor.height() - dialogSize.height()) / 3);
}

FrameCheck CheckRealFrame(const QRect& area, const QPoint& requested, const QRect& client,
                          const QMargins& frame) {
    if (frame.isNull()) {
        return {FrameCheck::Action::Wait, {}};
    }
    const QRect withFrame = client.marginsAdded(frame);
    if (withFrame.topLeft() != requested && client.topLeft() != requested) {
        return {FrameCheck::Action::Keep, {}};  // moved meanwhile
    }
    const QPoint centred = CentredTopLeft(area, withFrame.size());
    if (withFrame.topLeft() == centred) {
        return {FrameCheck::Action::Keep, {}};
    }
    return {FrameCheck::Action::MoveTo, centred};
}

void ShowCentredOnPrimaryScreen(QWidget& window) {
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        CentreOn(window, primary->geometry(), nullptr);
    }
    window.show();
}

void CentreOnActiveScreen(QWidget& window) {
    QWidget* reference = QApplication::activeWindow();
    if ((!reference || reference == &window) && window.parentWidget()) {
        reference = window.parentWidget()->window();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (reference && reference != &window && reference->isVisible() && reference->screen()) {
        screen = reference->screen();
    }
    if (screen) {
        CentreOn(window, screen->geometry(), reference);
    }
}

QSize SizeWithinScreen(const QSize& wanted, const QSize& minimum, const QRect& available,
                       const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame);
    return wanted.boundedTo(room).expandedTo(minimum);
}

void PlaceSaveDialog(QWidget& dialog, const QWidget* owner) {
    if (!dialog.testAttribute(Qt::WA_Resized)) {
        dialog.adjustSize();
    }
    const QScreen* screen = owner ? owner->screen() : dialog.screen();
    if (!screen) {
        return;
    }
    // The dialog's own frame is not known before it is shown; its owner's stands in for it.
    QMargins frame;
    if (owner && owner->isVisible() && owner->windowHandle()) {
        frame = WithRounding(owner->windowHandle()->frameMargins(), owner->devicePixelRatio());
    }
    dialog.resize(SizeWithinScreen(dialog.size(), dialog.minimumSizeHint(),
                                   screen->availableGeometry(), frame));
    dialog.move(SaveDialogTopLeft(screen->geometry(), dialog.size().grownBy(frame)));
    new TFitOnScreen(dialog, screen->geometry(), screen->availableGeometry());
}

}  // namespace trov
