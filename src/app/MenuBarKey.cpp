#include "MenuBarKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

namespace trov {
namespace {

// Switches the menu bar into keyboard mode, or out of it, the way Alt does. The menu bar has no
// public switch for its keyboard mode: it watches its window for Alt pressed and released with
// no other key between. That sequence is handed to the window here, so the menu bar takes
// exactly the steps that it takes for Alt.
void ToggleMenuBarKeyboardMode(QMenuBar* menuBar) {
    QWidget* window = menuBar->window();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

}  // namespace

void AddMenuBarKey(QMenuBar* menuBar) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, menuBar,
                     [menuBar] { ToggleMenuBarKeyboardMode(menuBar); });
}

}  // namespace trov
