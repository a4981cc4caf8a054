#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace trov {
namespace {

// Watches a window from its first placement until its real frame is known, then centres it
// again with that frame if it still stands where it was put. Ends with that decision, or when
// the window is hidden (its first showing is over).
class TFrameCentring : public QObject {
public:
    TFrameCentring(QWidget& window, const QRect& area, const QPoint& requested)
        : QObject(&window), window_(window), area_(area), requested_(requested) {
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

private:
    void Check() {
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

    void Finish() {
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    QRect area_;
    QPoint requested_;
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

void PlaceSaveDialog(QWidget& dialog, const QWidget* owner) {
    if (!dialog.testAttribute(Qt::WA_Resized)) {
        dialog.adjustSize();
    }
    const QScreen* screen = owner ? owner->screen() : dialog.screen();
    if (screen) {
        dialog.move(SaveDialogTopLeft(screen->geometry(), dialog.size()));
    }
}

}  // namespace trov
