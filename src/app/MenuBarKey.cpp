// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "MenuBarKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionMenuItem>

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

// The menu bar takes the keyboard focus for as long as the keys go to it.
bool TMenuBar::InKeyboardModeWithoutMenu() const {
    const QAction* active = activeAction();
    return active && hasFocus() && !(active->menu() && active->menu()->isVisible());
}

// Some styles (Fusion among them) draw a highlighted menu only while it is open, so nothing
// would show that Alt or F10 has taken the keys to the menu bar.
void TMenuBar::paintEvent(QPaintEvent* event) {
    QMenuBar::paintEvent(event);
    if (!InKeyboardModeWithoutMenu()) {
        return;
    }
    QAction* active = activeAction();
    QStyleOptionMenuItem option;
    initStyleOption(&option, active);
    option.rect = actionGeometry(active);
    option.state |= QStyle::State_Selected | QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
}

void AddMenuBarKey(QMenuBar* menuBar) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, menuBar,
                     [menuBar] { ToggleMenuBarKeyboardMode(menuBar); });
}

}  // namespace trov
