// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <exception>
#include <utility>

#include <trov/Errors.h>

#include "ApplicationIdentity.h"
#include "TitleBar.h"

namespace trov {
namespace {

// The excerpt of a long message: this many characters from its start and from its end, in
// lines of at most kExcerptLineLength characters.
constexpr qsizetype kExcerptHead = 240;
constexpr qsizetype kExcerptTail = 120;
constexpr qsizetype kExcerptLineLength = 60;

const QString kEllipsisLine = QStringLiteral("\n\u2026\n");

constexpr char16_t kPeriodCode = u'.';

// The length of a cut at `length` characters from the start of `text`, made shorter by one
// where it would part a surrogate pair.
qsizetype StartLength(const QString& text, qsizetype length) {
    return length > 0 && text.at(length - 1).isHighSurrogate() ? length - 1 : length;
}

// The same for a cut `length` characters before the end of `text`.
qsizetype EndLength(const QString& text, qsizetype length) {
    return length > 0 && text.at(text.size() - length).isLowSurrogate() ? length - 1 : length;
}

// Breaks every line of `text` longer than kExcerptLineLength characters into lines of that
// length (a surrogate pair kept whole).
QString BrokenLines(const QString& text) {
    QString broken;
    broken.reserve(text.size() + text.size() / kExcerptLineLength + 1);
    qsizetype column = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            column = 0;
        } else if (column >= kExcerptLineLength && !c.isLowSurrogate()) {
            broken += QLatin1Char('\n');
            column = 0;
        }
        broken += c;
        ++column;
    }
    return broken;
}

// Breaks every word of `text` (a run of characters without a blank or line break) longer than
// kExcerptLineLength characters into pieces of that length, one to a line, a surrogate pair
// kept whole. Lines of shorter words are left to the box's own word wrap.
QString BrokenWords(const QString& text) {
    QString broken;
    broken.reserve(text.size() + text.size() / kExcerptLineLength + 1);
    qsizetype word = 0;
    for (const QChar c : text) {
        broken += c;
        if (c.isSpace()) {
            word = 0;
            continue;
        }
        if (word >= kExcerptLineLength && !c.isLowSurrogate()) {
            broken.insert(broken.size() - 1, QLatin1Char('\n'));
            word = 0;
        }
        ++word;
    }
    return broken;
}

// Sets up `box` to show `message`: a short one as its text; a long one by ShownMessageText,
// with the whole message under the details button, selectable and copyable there.
void SetMessageText(QMessageBox& box, const QString& message) {
    box.setText(ShownMessageText(message));
    if (message.size() <= kWholeMessageLimit) {
        return;
    }
    box.setDetailedText(message);
    // The whole message breaks anywhere: word wrap would cost time in the square of the
    // length of a long word.
    if (auto* details = box.findChild<QTextEdit*>()) {
        details->setWordWrapMode(QTextOption::WrapAnywhere);
    }
}

// Ctrl+C in a message box copies what is selected of its text, or the whole message when
// nothing is (as message boxes do on Windows), so that it can be pasted into a report.
class TCopyMessage : public QObject {
public:
    TCopyMessage(QMessageBox& box, const QString& message)
        : QObject(&box), box_(box), message_(message) {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool key =
            event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!key || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();  // the key comes to the box rather than to a shortcut
            return true;
        }
        const auto* label = box_.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QString selected = label ? label->selectedText() : QString();
        QGuiApplication::clipboard()->setText(selected.isEmpty() ? message_ : selected);
        return true;
    }

private:
    QMessageBox& box_;
    QString message_;
};

MessageBoxPresenter& Presenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}

QPointer<QWidget>& TheApplicationWindow() {
    static QPointer<QWidget> window;
    return window;
}

// The window that owns a box: the active one, else the application window while it is shown
// (a hidden owner would hide the box's taskbar entry along with its own).
QWidget* BoxOwner(QWidget* active) {
    if (active) {
        return active;
    }
    QWidget* window = ApplicationWindow();
    return window && window->isVisible() ? window : nullptr;
}

QString MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) {
        return QString::fromStdString(own->Message());
    }
    return QString::fromLocal8Bit(error.what());
}

}  // namespace

TActivationKeeper::TActivationKeeper()
    : activeWindow_(QApplication::activeWindow()), focusWidget_(QApplication::focusWidget()) {}

TActivationKeeper::~TActivationKeeper() {
    if (!activeWindow_ || !activeWindow_->isVisible()) {
        return;
    }
    activeWindow_->activateWindow();
    if (focusWidget_ && focusWidget_->window() == activeWindow_ && focusWidget_->isEnabled()) {
        // Not a focus the user moves: an edit box keeps its selection as it was.
        focusWidget_->setFocus(Qt::ActiveWindowFocusReason);
    }
}

QString ShownMessageText(const QString& message) {
    if (message.size() <= kWholeMessageLimit) {
        return BrokenWords(message);
    }
    const QString head = message.left(StartLength(message, kExcerptHead));
    const QString tail = message.right(EndLength(message, kExcerptTail));
    return BrokenLines(head) + kEllipsisLine + BrokenLines(tail);
}

int ApplicationMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    if (Presenter()) {
        return Presenter()(text, caption, icon);
    }
    const TActivationKeeper keepActivation;

    // Owned by the active window, so that it opens over it, on its monitor.
    QMessageBox box(icon, caption, QString(), QMessageBox::Ok,
                    BoxOwner(keepActivation.ActiveWindow()));
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    SetMessageText(box, text);  // a long one by its start and end, the whole in details
    // The text can be selected with the mouse and copied, by its context menu or Ctrl+C.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    new TCopyMessage(box, text);
    box.setWindowModality(Qt::ApplicationModal);
    AddOwnTitleBarWhereNeeded(box);
    return box.exec();
}

void SetApplicationWindow(QWidget* window) {
    TheApplicationWindow() = window;
}

QWidget* ApplicationWindow() {
    return TheApplicationWindow();
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    Presenter() = std::move(presenter);
}

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty() || message.back().unicode() <= kPeriodCode) {
        return message;
    }
    return message + QLatin1Char('.');
}

void ShowErrorBox(const QString& message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    ApplicationMessageBox(ErrorBoxText(message), QString::fromUtf8(kApplicationTitle),
                          QMessageBox::Critical);
}

bool RunGuarded(const std::function<void()>& handling) {
    QString message;
    try {
        handling();
        return true;
    } catch (const std::exception& error) {
        message = MessageOf(error);
    }
    // Shown outside the handler, so that the box's own event loop runs with no error in flight.
    ShowErrorBox(message);
    return false;
}

}  // namespace trov
