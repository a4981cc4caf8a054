// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "OkButton.h"

#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include "FocusOrder.h"

namespace trov {
namespace {

// The side of the square glyph drawn to the left of the caption.
constexpr int kGlyphSide = 18;

// The tick in the coordinates of the 18 x 18 glyph.
QPainterPath TickPath() {
    QPainterPath path;
    path.moveTo(3.5, 9.0);
    path.lineTo(7.0, 12.5);
    path.lineTo(14.5, 4.5);
    return path;
}

QPainterPath TickShape() {
    QPainterPathStroker stroker;
    stroker.setWidth(3.2);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(TickPath()).simplified();
}

void DrawGreenTick(QPainter& painter) {
    painter.setPen(QPen(QColor(0, 96, 0), 0.8));
    painter.setBrush(QColor(0, 160, 0));
    painter.drawPath(TickShape());
}

// The disabled look: the tick's outline engraved into the button face.
void DrawGreyOutline(QPainter& painter) {
    const QPainterPath shape = TickShape();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawPath(shape.translated(1.0, 1.0));
    painter.setPen(QPen(QColor(128, 128, 128), 1.0));
    painter.drawPath(shape);
}

// Draws the tick when a picture of it is asked for, at the size asked for: nothing is drawn while
// the hidden About window is built at start-up, and the tick stays crisp at any display scale.
class TickIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / double(kGlyphSide), rect.height() / double(kGlyphSide));
        if (mode == QIcon::Disabled) {
            DrawGreyOutline(*painter);
        } else {
            DrawGreenTick(*painter);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new TickIconEngine; }
};

}  // namespace

TOkButton::TOkButton(QWidget* parent) : QPushButton(parent) {
    setText(QStringLiteral("OK"));
    setIcon(TickIcon());
    setIconSize(QSize(kGlyphSide, kGlyphSide));
    setDefault(true);
}

QIcon TOkButton::TickIcon() {
    return QIcon(new TickIconEngine);
}

void TOkButton::keyPressEvent(QKeyEvent* event) {
    // Enter is the window's key: it presses this button only without Shift, Ctrl or Alt, which
    // the window checks. A push button would take Enter with any of them held.
    if (IsEnterKey(*event)) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace trov
