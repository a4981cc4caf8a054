// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "ReadableColours.h"

namespace trov {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setMouseTracking(true);  // moves without a button held are reported too
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // a click does not take the focus from the window's button
    fontColor_ = palette().color(foregroundRole());
}

QColor TLinkLabel::FontColor() const {
    return fontColor_;
}

void TLinkLabel::SetFontColor(const QColor& color) {
    if (fontColor_ == color) {
        return;
    }
    fontColor_ = color;
    ShowColor();
}

QColor TLinkLabel::ShownColor() const {
    return palette().color(foregroundRole());
}

// Draws the font colour, made readable on the background that the label draws on: that of its
// parent window.
void TLinkLabel::ShowColor() {
    const QWidget* parent = parentWidget();
    const QColor background = parent ? parent->palette().color(parent->backgroundRole())
                                     : palette().color(QPalette::Window);
    const QColor shown = LinkColourOn(fontColor_, background);
    if (ShownColor() == shown) {
        return;
    }
    QPalette changed = palette();
    changed.setColor(foregroundRole(), shown);
    showing_ = true;
    setPalette(changed);  // repaints the label
    showing_ = false;
}

void TLinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    const bool paletteChanged =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (paletteChanged && !showing_) {
        ShowColor();
    }
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
    const bool plain = !event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier |
                                                        Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit Clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

// The label shows the keyboard focus as buttons do: a focus frame around its text.
void TLinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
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
