// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "TitleBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "SystemServices.h"

namespace trov {
namespace {

// Draws a window's title bar as a child widget and fits it into windows, with or without a layout.
// Adding a bar copies the window's flags, makes the window frameless, then makes room at its top.
// From then on painting and mouse handling work from the copied flags, while an event filter on
// the window keeps the bar in step with it. One program-wide flag, set when the main window turns
// out to need such a bar, decides whether later windows get theirs.
constexpr int kBarHeight = 24;
constexpr int kBoxSize = 18;
constexpr int kBoxMargin = 4;
constexpr int kIconSize = 16;
constexpr int kGap = 6;

// Function-local, so the getter and the setter share one value, false until set.
bool& OwnTitleBarsFlag() {
    static bool own = false;
    return own;
}

// Moves the children of a window without a layout down by `by`, and lets it grow by as much.
void MakeRoomWithoutLayout(QWidget& window, int by) {
    for (QObject* child : window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows are skipped because their position is on the screen, not in this window;
        // the bar, already a child by now, must stay at the top.
        if (widget && !widget->isWindow() && !qobject_cast<TTitleBar*>(widget)) {
            widget->move(widget->pos() + QPoint(0, by));
        }
    }
    const QSize grown = window.minimumSize() + QSize(0, by);
    // Equal limits mean a fixed size, so both must rise together: with a 24 pixel bar, 181 by 127
    // becomes 181 by 151.
    if (window.minimumSize() == window.maximumSize()) {
        window.setFixedSize(grown);
    } else {
        window.setMinimumSize(grown);
        window.resize(window.size() + QSize(0, by));
    }
}

}  // namespace

TTitleBar::TTitleBar(QWidget& window)
    : QWidget(&window), window_(window), flags_(window.windowFlags()) {
    setObjectName(QStringLiteral("TitleBar"));
    setAttribute(Qt::WA_NoMousePropagation);
    window.installEventFilter(this);
    setGeometry(0, 0, window.width(), BarHeight());
}

int TTitleBar::BarHeight() const {
    // A font up to 16 pixels high gives 24; one of 20 gives 20 + 2 * 4 = 28.
    return std::max(kBarHeight, QFontMetrics(window_.font()).height() + 2 * kBoxMargin);
}

// A window with a window menu shows the program icon; a dialog has none.
bool TTitleBar::ShowsIcon() const {
    // Qt::Dialog contains the Qt::Window bit, so the whole type is compared; testing that bit
    // alone would let dialogs through.
    return (flags_ & Qt::WindowType_Mask) == Qt::Window &&
           flags_.testFlag(Qt::WindowSystemMenuHint) && !window_.windowIcon().isNull();
}

QRect TTitleBar::CloseBoxRect() const {
    if (!flags_.testFlag(Qt::WindowCloseButtonHint)) {
        return {};
    }
    // In a bar 200 wide and 24 high the box starts at x = 178, y = 3.
    return {width() - kBoxMargin - kBoxSize, (height() - kBoxSize) / 2, kBoxSize, kBoxSize};
}

// Between the icon (or the left edge) and the close box (or the right edge), with the caption
// centred on the whole bar where it fits so.
QRect TTitleBar::CaptionRect() const {
    const int left = kGap + (ShowsIcon() ? kIconSize + kGap : 0);
    const QRect close = CloseBoxRect();
    const int right = (close.isEmpty() ? width() : close.left()) - kGap;
    // With an icon and a close box, a bar 200 wide leaves 28 to 172, a width of 144; the lower
    // limit of 0 keeps a very narrow bar from giving a negative width.
    return {left, 0, std::max(0, right - left), height()};
}

QSize TTitleBar::minimumSizeHint() const {
    // Measured in bold because paintEvent draws the caption in bold.
    QFont bold = window_.font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(window_.windowTitle());
    const int icon = ShowsIcon() ? kIconSize + kGap : 0;
    const int close = CloseBoxRect().isEmpty() ? 0 : kBoxSize + kBoxMargin;
    return {kGap + icon + caption + kGap + close, BarHeight()};
}

void TTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = window_.isActiveWindow();
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(active ? 112 : 104));
    if (ShowsIcon()) {
        const QRect icon(kGap, (height() - kIconSize) / 2, kIconSize, kIconSize);
        window_.windowIcon().paint(&painter, icon);
    }
    QFont bold = window_.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(
        palette().color(active ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
    const QRect caption = CaptionRect();
    // The area for a caption that does not fit centred and is drawn from the left.
    const QRect centred = rect().intersected(caption);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(window_.windowTitle());
    // QRect::right() is the last pixel inside, here 171 for an area from 28 to 172. In a bar 200
    // wide, a text of 100 spans 50 to 150 and is centred; one of 144 would end at 172 and is
    // left-aligned.
    const bool fitsCentred =
        (width() - textWidth) / 2 >= caption.left() && (width() + textWidth) / 2 <= caption.right();
    painter.drawText(fitsCentred ? rect() : centred,
                     (fitsCentred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                     window_.windowTitle());
    const QRect close = CloseBoxRect();
    if (!close.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(painter.pen().color(), 2));
        const QRect cross = close.adjusted(5, 5, -5, -5);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    }
}

void TTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Without a close box the rectangle is empty and contains nothing, so every left press starts
    // a move.
    pressedOnClose_ = CloseBoxRect().contains(event->position().toPoint());
    if (!pressedOnClose_ && window_.windowHandle()) {
        window_.windowHandle()->startSystemMove();
    }
}

void TTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    // Press and release must both fall on the box; dragging off it before letting go cancels the
    // close.
    const bool click = pressedOnClose_ && event->button() == Qt::LeftButton &&
                       CloseBoxRect().contains(event->position().toPoint());
    pressedOnClose_ = false;
    if (click) {
        window_.close();
    }
}

// The bar spans the window's width and is redrawn as the window's caption or activation
// changes.
bool TTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Resize:
                setGeometry(0, 0, window_.width(), BarHeight());
                break;
            case QEvent::WindowTitleChange:
            case QEvent::WindowIconChange:
            case QEvent::ActivationChange:
                update();
                break;
            default:
                break;
        }
    }
    // The window still handles each event itself; the filter only watches.
    return false;
}

namespace {

// Frameless, of the same window type. The close and other title bar hints go: the toolkit
// would keep its own title bar for any of them.
void MakeFrameless(QWidget& window) {
    window.setWindowFlags((window.windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
}

}  // namespace

TTitleBar* AddOwnTitleBar(QWidget& window) {
    // The bar must exist before MakeFrameless, since its constructor copies the flags that the
    // call strips. The window owns it as its parent.
    auto* bar = new TTitleBar(window);
    MakeFrameless(window);
    const int height = bar->BarHeight();
    if (QLayout* layout = window.layout()) {
        const QMargins margins = window.contentsMargins();
        window.setContentsMargins(margins.left(), margins.top() + height, margins.right(),
                                  margins.bottom());
        // Applies the new margin at once, so the width read below is up to date.
        layout->activate();
    } else {
        MakeRoomWithoutLayout(window, height);
    }
    // Set directly because a hidden window may get its resize event only when shown.
    bar->setGeometry(0, 0, window.width(), height);
    bar->raise();
    return bar;
}

bool OwnTitleBars() {
    return OwnTitleBarsFlag();
}

void SetOwnTitleBars(bool own) {
    OwnTitleBarsFlag() = own;
}

void AddOwnTitleBarWhereNeeded(QWidget& window) {
    // Only direct children count: a dialog parented to this window may hold a bar of its own. The
    // check also lets a window call this before every showing.
    if (OwnTitleBars() && !window.findChild<TTitleBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        AddOwnTitleBar(window);
    }
}

void FollowWindowSystemTitleBars(QWidget& mainWindow) {
    const QWindow* handle = mainWindow.windowHandle();
    // The native handle exists only once the window has been created, so an earlier call does
    // nothing.
    if (!handle || !ToolkitDrawsTitleBars(*handle)) {
        return;
    }
    SetOwnTitleBars(true);
    // Changing window flags hides a visible window anyway; the show() below brings it back
    // frameless.
    mainWindow.hide();
    AddOwnTitleBar(mainWindow);
    mainWindow.show();
}

}  // namespace trov
