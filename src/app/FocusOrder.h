// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace trov {

// Return, or Enter on the keypad, whatever modifiers are held.
inline bool IsEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Return or keypad Enter with none of the modifiers `excluded` held. The windows differ here:
// the About window's Enter ignores only Shift, Ctrl and Alt; a focused push button of the main
// window takes Enter only with no modifier at all but the keypad's own.
inline bool IsEnterWithout(const QKeyEvent& key, Qt::KeyboardModifiers excluded) {
    return IsEnterKey(key) && !(key.modifiers() & excluded);
}

// The keyboard navigation of a window, over its controls in one full order:
// - Tab and Shift+Tab move to the next or previous control in the order that takes the focus
//   by Tab, wrapping around; controls that Tab skips (no Qt::TabFocus) can still be left by it;
// - on controls that do not use the arrow keys themselves (push buttons and group boxes), Right
//   and Down move to the next and Left and Up to the previous control of the full order,
//   wrapping around, the controls that Tab skips included;
// - Enter on a focused push button presses it (Space does so by itself);
// - a group box with the focus ignores every other key.
class TFocusOrder : public QObject {
    Q_OBJECT
public:
    TFocusOrder(const QList<QWidget*>& order, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QWidget* widget, QKeyEvent* key);
    void MoveFocus(QWidget* from, bool forward, bool tabStopsOnly);

    QList<QPointer<QWidget>> order_;
};

}  // namespace trov
