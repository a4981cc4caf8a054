#include "Controls.h"

#include <QFocusEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace trov {
namespace {

bool SelectsAllOnFocus(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:  // mouse, window activation, popups and the menu bar
            return false;
    }
}

}  // namespace

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (SelectsAllOnFocus(event->reason())) {
        selectAll();
    }
}

void TGroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

}  // namespace trov
