// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QMenuBar>

namespace trov {

// A menu bar that shows where the keys go once Alt or F10 has made it active: the highlighted
// menu is drawn as the style draws an open one, also while no menu is open yet.
class TMenuBar : public QMenuBar {
    Q_OBJECT
public:
    using QMenuBar::QMenuBar;

    // True while the menu bar takes the keys with a menu highlighted but none open.
    bool InKeyboardModeWithoutMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lets F10 take the keyboard to the menu bar, as a press and release of Alt does: the first
// menu is highlighted, and Enter or Down then opens it with its first item highlighted. F10
// again, like Alt, leaves the menu bar. The key works while the menu bar's window is active.
void AddMenuBarKey(QMenuBar* menuBar);

}  // namespace trov
