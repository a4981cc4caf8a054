#include "WindowPlacement.h"

#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace trov {

QPoint CentredTopLeft(const QRect& area, const QSize& frameSize) {
    const int left = std::max(0, (area.width() - frameSize.width()) / 2);
    const int top = std::max(0, (area.height() - frameSize.height()) / 2);
    return area.topLeft() + QPoint(left, top);
}

QSize FrameSize(QWidget& window, const QWidget* reference) {
    window.winId();  // the platform window, which may know its frame already
    QMargins margins;
    if (const QWindow* handle = window.windowHandle()) {
        margins = handle->frameMargins();
    }
    if (margins.isNull() && reference && reference->isVisible() && reference->windowHandle()) {
        margins = reference->windowHandle()->frameMargins();
    }
    return window.size().grownBy(margins);
}

}  // namespace trov
