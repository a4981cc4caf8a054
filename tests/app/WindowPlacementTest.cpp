// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of window placement: centring with the frame, the save dialog's one-third rule, the
// decision taken once the real frame is known, and both windows centred at their first showing
// on the offscreen platform.
#include <QScreen>
#include <QtTest>
#include <memory>

#include "AppTestSupport.h"
#include "OkButton.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowPlacement.h"

// Lets the test table carry the enum through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the namespace and use the full name.
Q_DECLARE_METATYPE(trov::FrameCheck::Action)

namespace trov {
namespace {

// A frame as many window managers draw it: a title bar of 20 pixels, 1-pixel borders.
const QMargins kTitleBarFrame(1, 20, 1, 1);

// Works out the centre without calling CentredTopLeft. It is not bounded at the screen's corner,
// so it agrees with that function only for a frame that fits the screen.
QPoint CentredOnPrimaryScreen(const QRect& frameGeometry) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screen.topLeft() + QPoint((screen.width() - frameGeometry.width()) / 2,
                                     (screen.height() - frameGeometry.height()) / 2);
}

}  // namespace

// Qt Test runs a slot once for each row of the _data slot with the same name, and a slot without a
// table once. The four slots with tables check pure arithmetic on rectangles; the last two show
// real windows and read their frames back.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void centredTopLeft_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("even room") << QRect(0, 0, 800, 600) << QSize(190, 160) << QPoint(305, 220);
        QTest::newRow("odd room truncates")
            << QRect(0, 0, 1024, 768) << QSize(189, 159) << QPoint(417, 304);
        QTest::newRow("exact fit") << QRect(0, 0, 190, 160) << QSize(190, 160) << QPoint(0, 0);
        // 150 - 160 leaves -10 of room, which counts as 0, so the title bar stays on the screen
        // and the excess hangs below. Each axis is bounded separately: x is still (800 - 190) / 2
        // = 305.
        QTest::newRow("taller than the screen")
            << QRect(0, 0, 800, 150) << QSize(190, 160) << QPoint(305, 0);
        QTest::newRow("wider than the screen")
            << QRect(0, 0, 100, 600) << QSize(190, 160) << QPoint(0, 220);
        QTest::newRow("second monitor on the right")
            << QRect(1920, 0, 1280, 1024) << QSize(190, 160) << QPoint(1920 + 545, 432);
        // The area's corner is added after halving, so negative coordinates work: -200 + (1024 -
        // 160) / 2 = 232.
        QTest::newRow("monitor left of and above the primary")
            << QRect(-1280, -200, 1280, 1024) << QSize(190, 160) << QPoint(-1280 + 545, 232);
        QTest::newRow("smaller monitor elsewhere")
            << QRect(1920, 300, 150, 100) << QSize(190, 160) << QPoint(1920, 300);
    }

    void centredTopLeft() {
        QFETCH(QRect, area);
        QFETCH(QSize, frame);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredTopLeft(area, frame), expected);
    }

    void saveDialogTopLeft_data() {
        QTest::addColumn<QRect>("monitor");
        QTest::addColumn<QSize>("dialog");
        QTest::addColumn<QPoint>("topLeft");
        // Half of the spare width goes to the left and a third of the spare height above: (1280 -
        // 600) / 2 = 340, (1024 - 400) / 3 = 208.
        QTest::newRow("primary") << QRect(0, 0, 1280, 1024) << QSize(600, 400) << QPoint(340, 208);
        QTest::newRow("odd room truncates")
            << QRect(0, 0, 1001, 1001) << QSize(600, 400) << QPoint(200, 200);
        QTest::newRow("second monitor")
            << QRect(1280, 0, 1920, 1080) << QSize(620, 450) << QPoint(1930, 210);
        // Unlike CentredTopLeft, this position is not bounded at the corner: -100 / 2 = -50 and
        // -100 / 3 = -33, truncated towards zero.
        QTest::newRow("dialog larger than the monitor")
            << QRect(0, 0, 500, 300) << QSize(600, 400) << QPoint(-50, -33);
    }

    void saveDialogTopLeft() {
        QFETCH(QRect, monitor);
        QFETCH(QSize, dialog);
        QFETCH(QPoint, topLeft);
        QCOMPARE(SaveDialogTopLeft(monitor, dialog), topLeft);
    }

    // The main window (410 x 165 without frame) centred on a 1280 x 1024 screen before its
    // frame was known stands at (435, 429); the About window (181 x 127), centred with the
    // main window's frame standing in for its own, at (548, 438). Either the frame's corner or
    // the window's own corner lands there, depending on the window system.
    // A dialog larger than the screen with its frame is made to fit, never below its minimum;
    // one that fits keeps its size.
    void sizeWithinScreen_data() {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("fits") << QSize(500, 350) << QSize(300, 180) << QRect(0, 0, 1280, 1024)
                              << kTitleBarFrame << QSize(500, 350);
        // The frame takes its share first: 533 - (1 + 1) = 531 and 400 - (20 + 1) = 379.
        QTest::newRow("800x600 at 1.5: taller and wider than the screen")
            << QSize(624, 420) << QSize(323, 182) << QRect(0, 0, 533, 400) << kTitleBarFrame
            << QSize(531, 379);
        QTest::newRow("only too tall") << QSize(400, 420) << QSize(323, 182)
                                       << QRect(0, 0, 533, 400) << QMargins() << QSize(400, 400);
        QTest::newRow("free area below a panel")
            << QSize(624, 420) << QSize(323, 182) << QRect(0, 30, 533, 370) << kTitleBarFrame
            << QSize(531, 349);
        // 320 - 2 = 318 and 200 - 21 = 179 are both below the minimum, so the minimum wins and the
        // dialog overhangs.
        QTest::newRow("minimum larger than the screen")
            << QSize(624, 420) << QSize(323, 182) << QRect(0, 0, 320, 200) << kTitleBarFrame
            << QSize(323, 182);
    }

    void sizeWithinScreen() {
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, expected);
        QCOMPARE(SizeWithinScreen(wanted, minimum, available, frame), expected);
    }

    void checkRealFrame_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("requested");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<FrameCheck::Action>("action");
        QTest::addColumn<QPoint>("frameTopLeft");
        using Action = FrameCheck::Action;
        const QRect screen(0, 0, 1280, 1024);
        // Empty margins count as a frame not yet reported, so the answer is Wait even though the
        // window stands exactly at the requested point.
        QTest::newRow("frame not known yet")
            << screen << QPoint(435, 429) << QRect(435, 429, 410, 165) << QMargins() << Action::Wait
            << QPoint();
        // With its frame the window measures 412 x 186, so its centred corner is ((1280 - 412) /
        // 2, (1024 - 186) / 2) = (434, 419). The client at (436, 449) puts the frame's corner at
        // (435, 429), the requested point, so the position is still the program's own and may be
        // corrected.
        QTest::newRow("frame put where asked: 10 pixels low")
            << screen << QPoint(435, 429) << QRect(436, 449, 410, 165) << kTitleBarFrame
            << Action::MoveTo << QPoint(434, 419);
        QTest::newRow("window put where asked: 10 pixels high")
            << screen << QPoint(435, 429) << QRect(435, 429, 410, 165) << kTitleBarFrame
            << Action::MoveTo << QPoint(434, 419);
        QTest::newRow("stand-in frame was right")
            << screen << QPoint(548, 438) << QRect(549, 458, 181, 127) << kTitleBarFrame
            << Action::Keep << QPoint();
        QTest::newRow("stand-in frame, window put where asked: 20 pixels high")
            << screen << QPoint(548, 438) << QRect(548, 438, 181, 127) << kTitleBarFrame
            << Action::MoveTo << QPoint(548, 438);
        // The requested 447 suited a lower frame. The real one makes the window 127 + 41 = 168
        // high, and (1024 - 168) / 2 = 428.
        QTest::newRow("stand-in frame thinner than the real one")
            << screen << QPoint(548, 447) << QRect(549, 487, 181, 127) << QMargins(1, 40, 1, 1)
            << Action::MoveTo << QPoint(548, 428);
        // Neither the client's corner (100, 120) nor the frame's corner (99, 100) is the requested
        // point, so the window was moved after the request and is left there.
        QTest::newRow("moved meanwhile") << screen << QPoint(435, 429) << QRect(100, 120, 410, 165)
                                         << kTitleBarFrame << Action::Keep << QPoint();
        // A missing frame outranks a changed position: the answer is Wait, not Keep.
        QTest::newRow("moved meanwhile, frame not known")
            << screen << QPoint(435, 429) << QRect(100, 120, 410, 165) << QMargins() << Action::Wait
            << QPoint();
        QTest::newRow("second monitor") << QRect(1280, 0, 1920, 1080) << QPoint(1280 + 755, 457)
                                        << QRect(1280 + 756, 477, 410, 165) << kTitleBarFrame
                                        << Action::MoveTo << QPoint(1280 + 754, 447);
        // 400 - 412 and 170 - 186 are negative, so both coordinates stop at the area's corner.
        QTest::newRow("screen smaller than the frame")
            << QRect(0, 0, 400, 170) << QPoint(0, 2) << QRect(1, 22, 410, 165) << kTitleBarFrame
            << Action::MoveTo << QPoint(0, 0);
    }

    void checkRealFrame() {
        QFETCH(QRect, area);
        QFETCH(QPoint, requested);
        QFETCH(QRect, client);
        QFETCH(QMargins, frame);
        QFETCH(FrameCheck::Action, action);
        QFETCH(QPoint, frameTopLeft);
        const FrameCheck check = CheckRealFrame(area, requested, client, frame);
        QCOMPARE(check.action, action);
        // The empty points in the Wait and Keep rows are placeholders; a target is compared only
        // for MoveTo.
        if (action == FrameCheck::Action::MoveTo) {
            QCOMPARE(check.frameTopLeft, frameTopLeft);
            // Moved there, the window stands centred and stays.
            const QRect moved = client.marginsAdded(frame).translated(
                frameTopLeft - client.marginsAdded(frame).topLeft());
            // The corrected position now serves as the request. Keep shows that one move settles
            // the matter; another MoveTo would mean the window could be moved again and again.
            const FrameCheck again =
                CheckRealFrame(area, frameTopLeft, moved.marginsRemoved(frame), frame);
            QCOMPARE(again.action, FrameCheck::Action::Keep);
        }
    }

    void mainWindowIsCentredOnThePrimaryScreen() {
        TForm1 form;
        ShowCentredOnPrimaryScreen(form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect frame = form.frameGeometry();
        QCOMPARE(frame.topLeft(), CentredOnPrimaryScreen(frame));
    }

    // The About window is centred at its first showing only: later showings leave it where the
    // user moved it.
    void aboutWindowIsCentredOnlyAtTheFirstShowing() {
        TForm2 form;
        const QPoint moved(40, 30);
        // A failing QVERIFY in here leaves only the lambda, so the later showings still run. All
        // of them use the same form, because the test is about what it remembers from one showing
        // to the next.
        const auto showing = [&form](const std::function<void()>& whileOpen) {
            QVERIFY(test::WithModal([&form] { form.ShowModal(); },
                                    [&whileOpen](QWidget*) { whileOpen(); }));
        };
        showing([&] {
            QCOMPARE(form.frameGeometry().topLeft(), CentredOnPrimaryScreen(form.frameGeometry()));
            form.move(moved);
            QTRY_COMPARE(form.pos(), moved);
            // The window has to be closed from inside its modal loop. Each showing does it
            // differently: the Return key, close() and the button.
            QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        });
        showing([&] {
            QCOMPARE(form.pos(), moved);
            form.close();
        });
        showing([&] {
            QCOMPARE(form.pos(), moved);
            form.BitBtn1->click();
        });
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::WindowPlacementTest)
#include "WindowPlacementTest.moc"
