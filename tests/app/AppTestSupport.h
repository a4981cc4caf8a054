// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Helpers shared by the widget tests: the application object, the main window as the tests
// open it, recorders for the message boxes the program would show and the addresses it would
// open, and a way to act inside a modal loop.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <trov/NumberText.h>

#include "Application.h"
#include "BrowseUrl.h"
#include "MessageBox.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowPlacement.h"

namespace trov::test {

// The main window as a test drives it: built and shown centred on the primary screen as at
// start, and active. Open it in init() and close it in cleanup(); closing destroys the window
// and gives back the decimal separator that was in use before it was opened.
class MainWindow {
public:
    MainWindow() = default;
    ~MainWindow() { Close(); }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Opens the window with `separator` as the decimal separator. False when the window did
    // not become active (check it with QVERIFY).
    [[nodiscard]] bool Open(char separator) {
        Close();
        savedSeparator_ = DecimalSeparator();
        SetDecimalSeparator(separator);
        form_ = std::make_unique<TForm1>();
        ShowCentredOnPrimaryScreen(*form_);
        return QTest::qWaitForWindowActive(form_.get());
    }

    void Close() {
        form_.reset();
        if (savedSeparator_) {
            SetDecimalSeparator(*savedSeparator_);
            savedSeparator_.reset();
        }
    }

    TForm1* get() const { return form_.get(); }
    TForm1* operator->() const { return form_.get(); }
    TForm1& operator*() const { return *form_; }

private:
    std::unique_ptr<TForm1> form_;
    std::optional<char> savedSeparator_;
};

// One message box the program asked for.
struct ShownBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
};

// Records the message boxes instead of showing them, for as long as it lives. Each box also
// notes where the keyboard focus was while it was "open".
class BoxRecorder {
public:
    BoxRecorder() {
        SetMessageBoxPresenter(
            [this](const QString& text, const QString& caption, QMessageBox::Icon icon) {
                boxes.push_back({text, caption, icon});
                return static_cast<int>(QMessageBox::Ok);
            });
    }
    ~BoxRecorder() { SetMessageBoxPresenter({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ShownBox> boxes;
};

// Records the addresses that the program hands to the shell instead of opening them, for as long
// as it lives.
class UrlRecorder {
public:
    UrlRecorder() {
        TBrowseURL::SetOpener([this](const QUrl& url) { opened << url.toString(); });
    }
    ~UrlRecorder() { TBrowseURL::SetOpener({}); }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    QStringList opened;
};

// The fixture of the About window's tests: a new About window, built hidden, whose addresses are
// recorded instead of opened. A test class derives from it (after QObject), opens it in init()
// and closes it in cleanup().
class AboutWindowFixture {
protected:
    void OpenAboutWindow() {
        urls_.emplace();
        form_ = std::make_unique<TForm2>();
    }

    void CloseAboutWindow() {
        form_.reset();
        urls_.reset();
    }

    std::unique_ptr<TForm2> form_;
    std::optional<UrlRecorder> urls_;
};

// Starts `trigger`, which runs a modal loop, and calls whileOpen with the modal widget once
// one is shown and active. whileOpen must end the modal loop; when a check inside it failed
// and skipped the rest, the modal widget is closed for it. If the loop is still running after
// ten seconds a watchdog closes it and the test fails, so a fault cannot hang the run. Returns
// false when no modal widget appeared or the watchdog had to end it.
inline bool WithModal(const std::function<void()>& trigger,
                      const std::function<void(QWidget* modal)>& whileOpen) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (seen || !modal || !modal->isVisible()) {
            return;
        }
        seen = true;
        poll.stop();
        if (!QTest::qWaitFor([&modal] { return !modal || modal->isActiveWindow(); }) || !modal) {
            if (modal) {
                modal->close();
            }
            QFAIL("the modal window did not become active");
        }
        whileOpen(modal);
        if (QTest::currentTestFailed() && modal && modal->isVisible()) {
            modal->close();
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
        QFAIL("the modal loop did not end");
    });
    poll.start();
    watchdog.start(10'000);
    trigger();
    poll.stop();
    return seen && watchdog.isActive();
}

// Runs window.ShowModal() and calls whileOpen inside its modal loop (WithModal above), and
// returns the modal result; -1, with the test failed, when the window did not show.
template <class Window>
int ShowModalWhile(Window& window, const std::function<void()>& whileOpen) {
    int result = -1;
    const bool shown =
        WithModal([&] { result = window.ShowModal(); }, [&](QWidget*) { whileOpen(); });
    if (!shown) {
        QTest::qFail("the window was not shown modally", __FILE__, __LINE__);
        return -1;
    }
    return result;
}

// Presses a button with the mouse and chooses a menu item, as the user does: the command
// runs inside the delivery of an event, under the application's error guard.
inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void Choose(QAction* item) {
    QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(item);
}

}  // namespace trov::test

// A test main with the program's own application object. Test mode keeps whatever the file
// dialog remembers out of the user's settings.
#define TROV_APP_TEST_MAIN(TestClass)                 \
    int main(int argc, char* argv[]) {                \
        QStandardPaths::setTestModeEnabled(true);     \
        trov::TApplication application(argc, argv);   \
        application.setQuitOnLastWindowClosed(false); \
        TestClass test;                               \
        QTEST_SET_MAIN_SOURCE_PATH                    \
        return QTest::qExec(&test, argc, argv);       \
    }
