// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

namespace trov {

// The title bar that a window draws itself where the window system leaves that to its clients
// (Wayland without server-side decorations) and the toolkit's own title bar would not obey the
// window's settings: that one always offers minimize and maximize boxes and the window icon,
// and cuts a caption short to make room for them. This one shows what the window's flags ask
// for and no more: the window icon only on a window (not a dialog) with the window menu, the
// caption whole, and the close box only with Qt::WindowCloseButtonHint (the flags that the window
// had when the bar was made). A press on it moves the
// window, as the window system's own title bar does; a click on the close box closes it.
class TTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TTitleBar(QWidget& window);

    // The height it takes at the top of the window, in the window font.
    int BarHeight() const;
    // Where the close box lies in the bar; empty when the window has none.
    QRect CloseBoxRect() const;
    // Whether it shows the window icon: on a window with the window menu, not on a dialog.
    bool ShowsIcon() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect CaptionRect() const;

    QWidget& window_;
    const Qt::WindowFlags flags_;  // the window's own, from before it became frameless
    bool pressedOnClose_ = false;
};

// Gives `window`, not yet shown, a title bar of its own (TTitleBar) in place of the window
// system's: the window becomes frameless, and its content moves down to make room, the window
// growing by the bar's height. A window with a layout keeps its layout, with a top margin as
// high as the bar; the children of one without are moved. Returns the bar.
TTitleBar* AddOwnTitleBar(QWidget& window);

// Whether the program draws the title bars of its windows itself: set once the main window has
// been shown and the window system was found to leave the title bar to the toolkit
// (ToolkitDrawsTitleBars).
bool OwnTitleBars();
void SetOwnTitleBars(bool own);

// Gives `window` its own title bar when OwnTitleBars() is set and it has none yet.
void AddOwnTitleBarWhereNeeded(QWidget& window);

// After the main window's first showing: where the toolkit draws its title bar itself, the
// window gets its own instead and is shown again, and so will every later window of the
// program. Elsewhere nothing changes.
void FollowWindowSystemTitleBars(QWidget& mainWindow);

}  // namespace trov
