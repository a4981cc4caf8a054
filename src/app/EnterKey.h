#pragma once

#include <QKeyEvent>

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

}  // namespace trov
