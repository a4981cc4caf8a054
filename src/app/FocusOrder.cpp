// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FocusOrder.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>

namespace trov {
namespace {

bool UsesArrowKeys(const QWidget* widget) {
    return !qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QGroupBox*>(widget);
}

bool IsTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool CanTakeFocus(const QWidget* widget) {
    // Visibility is judged relative to the window, so a control counts even while the window
    // itself is not shown.
    return widget->isEnabled() && widget->isVisibleTo(widget->window());
}

// Any modifier but the keypad's own makes Enter no press of the focused button.
constexpr Qt::KeyboardModifiers kNotPlainEnter = ~Qt::KeyboardModifiers(Qt::KeypadModifier);

}  // namespace

TFocusOrder::TFocusOrder(const QList<QWidget*>& order, QObject* parent) : QObject(parent) {
    for (QWidget* widget : order) {
        // The position in this list is the navigation order. The guarded pointers turn null when a
        // control is destroyed, which MoveFocus checks.
        order_.append(widget);
        widget->installEventFilter(this);
    }
}

bool TFocusOrder::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        return HandleKey(widget, static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::KeyRelease) {
        // Releases are swallowed for group boxes just as their presses are in HandleKey.
        return qobject_cast<QGroupBox*>(widget) != nullptr;
    }
    return false;
}

bool TFocusOrder::HandleKey(QWidget* widget, QKeyEvent* key) {
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool noCtrlAlt = !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
    if (noCtrlAlt && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        // Shift+Tab may arrive as Backtab or as Tab with Shift held; both go backward.
        const bool backward = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        MoveFocus(widget, !backward, true);
        return true;
    }
    // The keypad flag is already masked out, so arrows on the keypad work too; with Shift, Ctrl,
    // Alt or Meta held they do not navigate.
    if (!UsesArrowKeys(widget) && modifiers == Qt::NoModifier) {
        switch (key->key()) {
            case Qt::Key_Right:
            case Qt::Key_Down:
                MoveFocus(widget, true, false);
                return true;
            case Qt::Key_Left:
            case Qt::Key_Up:
                MoveFocus(widget, false, false);
                return true;
            default:
                break;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && IsEnterWithout(*key, kNotPlainEnter)) {
        button->click();
        return true;
    }
    // A group box takes the focus only to pass it on.
    return qobject_cast<QGroupBox*>(widget) != nullptr;
}

void TFocusOrder::MoveFocus(QWidget* from, bool forward, bool tabStopsOnly) {
    const qsizetype count = order_.size();
    qsizetype index = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (order_[i] == from) {
            index = i;
        }
    }
    if (index < 0) {
        return;
    }
    // Steps run from 1 to count - 1, so the starting control is never tried, and the focus stays
    // put when no other control qualifies.
    for (qsizetype step = 1; step < count; ++step) {
        // Adding count - step goes backward without a negative remainder: with 5 controls, index 1
        // and step 2, (1 + 3) % 5 gives 4.
        const qsizetype next = (index + (forward ? step : count - step)) % count;
        QWidget* candidate = order_[next];
        if (candidate && CanTakeFocus(candidate) && (!tabStopsOnly || IsTabStop(candidate))) {
            // Arrow moves report a Tab reason as well, on which a TEdit selects its whole text.
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace trov
