#include "LinkLabel.h"

#include <QMouseEvent>
#include <QPalette>

namespace trov {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setMouseTracking(true);  // moves without a button held are reported too
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QColor TLinkLabel::FontColor() const {
    return palette().color(foregroundRole());
}

void TLinkLabel::SetFontColor(const QColor& color) {
    if (FontColor() == color) {
        return;
    }
    QPalette changed = palette();
    changed.setColor(foregroundRole(), color);
    setPalette(changed);  // repaints the label
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
    }
    event->accept();
}

void TLinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: its release makes no click.
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
    }
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) {
        emit Clicked();
    }
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit MouseMoved(event->modifiers(), event->position().toPoint());
}

void TLinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit MouseLeft();
}

}  // namespace trov
