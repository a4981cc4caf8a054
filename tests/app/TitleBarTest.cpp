// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of the title bar that the windows draw themselves where the window system leaves
// that to the toolkit (Wayland without server-side decorations): it offers what each window's
// settings ask for and no more, with the caption whole, and only its close box closes.
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>
#include <memory>
#include "OkButton.h"

#include "AppTestSupport.h"
#include "SystemServices.h"
#include "TitleBar.h"

namespace trov {

class TitleBarTest : public QObject {
    Q_OBJECT

private:
    static void PressAndRelease(TTitleBar* bar, const QPoint& at) {
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Every point of the bar but its close box, every 8 pixels.
    static QList<QPoint> BarOutsideTheCloseBox(const TTitleBar* bar) {
        QList<QPoint> points;
        for (int x = 1; x < bar->width(); x += 8) {
            for (int y = 1; y < bar->height(); y += 8) {
                if (!bar->CloseBoxRect().contains(x, y)) {
                    points << QPoint(x, y);
                }
            }
        }
        return points;
    }

private slots:
    // The offscreen platform draws no title bars: the windows keep the window system's.
    void windowSystemTitleBarsElsewhere() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!ToolkitDrawsTitleBars(*form.windowHandle()));
        FollowWindowSystemTitleBars(form);
        QVERIFY(!OwnTitleBars());
        QVERIFY(!form.findChild<TTitleBar*>());
    }

    // Each window's bar: the icon only on the main window, the close box on all, nothing else,
    // and room for the whole caption; the window is frameless and its content moved down.
    void barsOfTheWindows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("icon");
        QTest::newRow("main window") << "main" << true;
        QTest::newRow("About window") << "about" << false;
        QTest::newRow("error box") << "box" << false;
    }

    void barsOfTheWindows() {
        QFETCH(QString, window);
        QFETCH(bool, icon);
        std::unique_ptr<QWidget> shown;
        QWidget* probe = nullptr;  // a control whose place shows the content moving
        if (window == "main") {
            auto form = std::make_unique<TForm1>();
            probe = form->MainMenu1;
            shown = std::move(form);
        } else if (window == "about") {
            auto about = std::make_unique<TForm2>();
            probe = about->BitBtn1;
            shown = std::move(about);
        } else {
            shown = std::make_unique<QMessageBox>(QMessageBox::Critical,
                                                  QStringLiteral("TROV v1.0 by YELK"),
                                                  QStringLiteral("'x' is not a valid value."));
            probe = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const int probeTop = probe->mapTo(shown.get(), QPoint()).y();
        const int height = shown->height();
        shown->hide();

        TTitleBar* bar = AddOwnTitleBar(*shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QVERIFY(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(bar->geometry(), QRect(0, 0, shown->width(), bar->BarHeight()));
        QTRY_COMPARE(probe->mapTo(shown.get(), QPoint()).y(), probeTop + bar->BarHeight());
        QCOMPARE(shown->height(), height + bar->BarHeight());
        QVERIFY2(bar->minimumSizeHint().width() <= bar->width(),
                 qPrintable(QStringLiteral("the caption needs %1 of %2 pixels")
                                .arg(bar->minimumSizeHint().width())
                                .arg(bar->width())));
        QCOMPARE(bar->ShowsIcon(), icon);
        QVERIFY(!bar->CloseBoxRect().isEmpty());
        for (const QPoint& at : BarOutsideTheCloseBox(bar)) {
            PressAndRelease(bar, at);
            QVERIFY2(
                shown->isVisible(),
                qPrintable(QStringLiteral("closed by a click at %1, %2").arg(at.x()).arg(at.y())));
            QVERIFY(!shown->isMaximized() && !shown->isMinimized());
        }
        // A press beside the close box, released on it, is no click on it.
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->CloseBoxRect().center());
        QVERIFY(shown->isVisible());
        PressAndRelease(bar, bar->CloseBoxRect().center());
        QTRY_VERIFY(!shown->isVisible());
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::TitleBarTest)
#include "TitleBarTest.moc"
