// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "StartShow.h"

#include <QLayout>
#include <QMainWindow>

#include "WindowPlacement.h"

namespace trov {
namespace {

// The Windows show commands that change the first showing.
constexpr int kShowMaximized = 3;      // SW_SHOWMAXIMIZED
constexpr int kShowMinNoActivate = 7;  // SW_SHOWMINNOACTIVE

// Lets a window whose layout and central widget hold it at one size grow to any size. The
// frame stays as it is: without a maximize box or sizing border the user still cannot resize
// it, and a restored window takes back its normal size.
void AllowAnySize(QMainWindow& window) {
    if (QLayout* layout = window.layout()) {
        layout->setSizeConstraint(QLayout::SetMinimumSize);
    }
    if (QWidget* client = window.centralWidget()) {
        client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace

StartShow StartShowFromCommand(bool given, int command) {
    if (!given) {
        return StartShow::Normal;
    }
    switch (command) {
        case kShowMaximized:
            return StartShow::Maximized;
        case kShowMinNoActivate:
            return StartShow::MinimizedWithoutActivation;
        default:
            return StartShow::Normal;
    }
}

void ShowMainWindowAtStart(QMainWindow& window, StartShow how) {
    switch (how) {
        case StartShow::Normal:
            break;
        case StartShow::Maximized:
            AllowAnySize(window);
            window.setWindowState(Qt::WindowMaximized);
            break;
        case StartShow::MinimizedWithoutActivation:
            // A window first shown minimized is not activated (SW_SHOWMINNOACTIVE on Windows).
            window.setWindowState(Qt::WindowMinimized);
            break;
    }
    ShowCentredOnPrimaryScreen(window);
}

}  // namespace trov
