// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of the main window's first showing in the way the program was started: the show
// commands that count, and the window shown normally, maximized and minimized on the offscreen
// platform.
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "AppTestSupport.h"
#include "LogArea.h"
#include "StartShow.h"
#include "Unit1.h"

Q_DECLARE_METATYPE(trov::StartShow)

namespace trov {

class StartShowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;

    QSize NormalSize() const { return form_->centralWidget()->size(); }

private slots:
    void init() { form_ = std::make_unique<TForm1>(); }
    void cleanup() { form_.reset(); }

    void showCommand_data() {
        QTest::addColumn<bool>("given");
        QTest::addColumn<int>("command");
        QTest::addColumn<StartShow>("how");
        QTest::newRow("none given") << false << 3 << StartShow::Normal;
        QTest::newRow("SW_HIDE") << true << 0 << StartShow::Normal;
        QTest::newRow("SW_SHOWNORMAL") << true << 1 << StartShow::Normal;
        QTest::newRow("SW_SHOWMINIMIZED") << true << 2 << StartShow::Normal;
        QTest::newRow("SW_SHOWMAXIMIZED") << true << 3 << StartShow::Maximized;
        QTest::newRow("SW_SHOWNOACTIVATE") << true << 4 << StartShow::Normal;
        QTest::newRow("SW_MINIMIZE") << true << 6 << StartShow::Normal;
        QTest::newRow("SW_SHOWMINNOACTIVE") << true << 7 << StartShow::MinimizedWithoutActivation;
        QTest::newRow("SW_SHOWDEFAULT") << true << 10 << StartShow::Normal;
        QTest::newRow("out of range") << true << 0xFFFF << StartShow::Normal;
    }

    void showCommand() {
        QFETCH(bool, given);
        QFETCH(int, command);
        QFETCH(StartShow, how);
        QCOMPARE(StartShowFromCommand(given, command), how);
    }

    // Normally the window shows at its fixed size, active, with the log area out of sight.
    void normal() {
        ShowMainWindowAtStart(*form_, StartShow::Normal);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(form_->windowState(), Qt::WindowNoState);
        QCOMPARE(NormalSize(), QSize(410, 144));
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QVERIFY(form_->Memo1->visibleRegion().isEmpty());
    }

    // Maximized, the window fills the screen although it has no maximize box, and the log area
    // below the normal client area comes into view.
    void maximized() {
        ShowMainWindowAtStart(*form_, StartShow::Maximized);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(form_->windowState() & Qt::WindowMaximized);
        QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTRY_VERIFY(form_->width() > 410 && form_->height() > 144 + form_->MainMenu1->height());
        QVERIFY(form_->width() <= screen.width() && form_->height() <= screen.height());
        QTRY_VERIFY(!form_->Memo1->visibleRegion().isEmpty());
        // The controls keep their places in the larger client area.
        QCOMPARE(form_->Button4->geometry(), QRect(336, 112, 67, 25));
    }

    // Minimized without activation: shown, minimized, at its fixed size. A window that is
    // minimized when first shown is not activated; asking for no activation on top of that
    // (WA_ShowWithoutActivating) would show it normal on Windows instead (SW_SHOWNOACTIVATE).
    // The offscreen platform activates every window it shows, so the activation itself is left
    // to the window system.
    void minimizedWithoutActivation() {
        ShowMainWindowAtStart(*form_, StartShow::MinimizedWithoutActivation);
        QVERIFY(form_->isVisible());
        QVERIFY(form_->windowState() & Qt::WindowMinimized);
        QVERIFY(!form_->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QCOMPARE(NormalSize(), QSize(410, 144));
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::StartShowTest)
#include "StartShowTest.moc"
