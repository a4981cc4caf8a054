#pragma once

class QMenuBar;

namespace trov {

// Lets F10 take the keyboard to the menu bar, as a press and release of Alt does: the first
// menu is highlighted, and Enter or Down then opens it with its first item highlighted. F10
// again, like Alt, leaves the menu bar. The key works while the menu bar's window is active.
void AddMenuBarKey(QMenuBar* menuBar);

}  // namespace trov
