// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of the About window's link "YELK" on the offscreen platform: its look, its colour
// following the pointer, and which gestures open a new mail. Mouse events go through the window,
// as the window system delivers them: the widget under the pointer (or the one holding the
// implicit grab) gets them.
#define QTEST_QPA_MOUSE_HANDLING

#include <QApplication>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "AppTestSupport.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "LinkLabel.h"
#include "Unit2.h"

namespace trov {
namespace {

// Drives the About window with simulated mouse and key events and checks the link's colour, its
// repaints and the addresses it opens. A new hidden window and an empty address recorder stand
// ready before each test. Tests that send events either show the window and wait until it is
// exposed, or run it through RunModal, whose lambda acts inside the modal loop and has to end it.
// Pointer positions are worked out from the link label's own geometry.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

enum class Gesture {
    Click,
    TwoClicks,
    DoubleClick,
    RightClick,
    PressBesideReleaseOn,
    PressOnReleaseBeside,
    PressOnDragOffAndBackRelease,
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Qt drops a filter object that is destroyed, so a counter on the stack may go before its
    // widget.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

// How many pixels of the widget's rendering have exactly this colour.
int PixelsOf(QWidget* widget, const QColor& color) {
    // grab() renders the widget anew, whatever is on the screen. Smoothed edges mix with the
    // background and do not match exactly, so callers ask for more than 0 pixels and not for a
    // fixed number.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// geometry() is relative to the label's parent and serves here as a window position, so the
// parent's origin has to be the window's.
QPoint LinkCentre(const TForm2& form) {
    return form.Label5->geometry().center();
}

// A point of the window's client area that lies on no control, just below the link.
QPoint BesideLink(const TForm2& form) {
    // bottomLeft() is the label's last pixel row. With the label at (112, 72) and a height of 13
    // it is (112, 84), which gives (114, 89): still above the OK button, whose top is at 96.
    return form.Label5->geometry().bottomLeft() + QPoint(2, 5);
}

// Brings the pointer onto the link from beside it. (A move to where the pointer already is
// reaches no widget, and the previous test may have left it on the link.)
void MoveOntoLink(const TForm2& form) {
    QTest::mouseMove(form.windowHandle(), BesideLink(form));
    QTest::mouseMove(form.windowHandle(), LinkCentre(form));
}

// A failed check inside whileOpen leaves only the lambda; the helper then closes the window, so
// the loop ends and the calling test goes on.
int RunModal(TForm2& form, const std::function<void()>& whileOpen) {
    return test::ShowModalWhile(form, whileOpen);
}

}  // namespace
}  // namespace trov

// Lets the enum travel through a test data column; the macro has to stand at global scope, outside
// the namespace.
Q_DECLARE_METATYPE(trov::Gesture)

namespace trov {

// QObject has to be the first base for moc. Qt Test runs the private slots as tests, and a slot
// ending in _data supplies the rows for the one it is named after.
class AboutLinkTest : public QObject, private test::AboutWindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenAboutWindow(); }

    // Runs after a failed test too. The window goes before the recorder, so an address is never
    // opened for real while the window exists.
    void cleanup() { CloseAboutWindow(); }

    void linkLooksLikeALink() {
        const TLinkLabel* link = form_->Label5;
        QCOMPARE(link->FontColor(), kBlue);
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().pixelSize(), form_->font().pixelSize());
        QCOMPARE(link->font().families(), form_->font().families());
        // The label beside it has no underline, so the underline is the link's own and not the
        // window font's.
        QVERIFY(!form_->Label4->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->accessibleName(), QStringLiteral("YELK, написать автору"));
    }

    void linkColourFollowsThePointer() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QWindow* window = form_->windowHandle();
        TLinkLabel* link = form_->Label5;
        QCOMPARE(link->FontColor(), kBlue);

        MoveOntoLink(*form_);
        QCOMPARE(link->FontColor(), kRed);
        // Moving within the link must leave it red.
        QTest::mouseMove(window, LinkCentre(*form_) + QPoint(1, 0));
        QCOMPARE(link->FontColor(), kRed);

        QTest::mouseMove(window, BesideLink(*form_));
        QCOMPARE(link->FontColor(), kBlue);

        // Another window comes over the pointer: the window system reports that it left.
        QTest::mouseMove(window, LinkCentre(*form_));
        QCOMPARE(link->FontColor(), kRed);
        // Sent to the native window and not to the label, so Qt has to pass the leave on to the
        // widget under the pointer, as with a real one.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        QCOMPARE(link->FontColor(), kBlue);

        // Hidden with the pointer on the link: blue again, also at the next showing.
        QTest::mouseMove(window, LinkCentre(*form_) + QPoint(0, 1));
        // The move above ends one pixel below the centre because the pointer was already at the
        // centre, and a repeated position would not arrive.
        QCOMPARE(link->FontColor(), kRed);
        form_->hide();
        QCOMPARE(link->FontColor(), kBlue);
        // No pointer move comes between hiding and showing, so a red kept from before would be
        // seen here.
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(link->FontColor(), kBlue);
    }

    // Enter ends the loop while the pointer is still on the link, so no move away turns it blue.
    // The second showing proves that closing did.
    void linkIsBlueAgainAfterClosingWithEnterOnIt() {
        const int result = RunModal(*form_, [&] {
            MoveOntoLink(*form_);
            QCOMPARE(form_->Label5->FontColor(), kRed);
            QTest::keyClick(form_->windowHandle(), Qt::Key_Return);
        });
        QCOMPARE(result, TForm2::kResultOk);
        RunModal(*form_, [&] {
            QCOMPARE(form_->Label5->FontColor(), kBlue);
            form_->close();
        });
    }

    // The colour is the one the text is drawn in, not only a setting.
    void linkIsDrawnInItsColour() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        TLinkLabel* link = form_->Label5;
        QVERIFY(PixelsOf(link, kBlue) > 0);
        QCOMPARE(PixelsOf(link, kRed), 0);
        MoveOntoLink(*form_);
        QVERIFY(PixelsOf(link, kRed) > 0);
        // None of the old colour may remain: the whole text is redrawn, not just a part of it.
        QCOMPARE(PixelsOf(link, kBlue), 0);
        QCOMPARE(PixelsOf(form_->Label4, kBlue), 0);
    }

    // Only the colour changes, and only a real change repaints the link.
    void onlyRealColourChangesRepaint() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QWindow* window = form_->windowHandle();
        // Kept from before the first colour change, to compare at the end.
        const QFont font = form_->Label5->font();
        const QRect geometry = form_->Label5->geometry();
        // The pointer is put beside the link before counting starts, so the first paint counted
        // comes from entering it.
        QTest::mouseMove(window, BesideLink(*form_));
        PaintCounter paints(form_->Label5);

        QTest::mouseMove(window, LinkCentre(*form_));
        // A repaint is only requested by the move and happens later in the event loop, which
        // QTRY_VERIFY keeps running until the count rises.
        QTRY_VERIFY(paints.count > 0);
        paints.count = 0;
        QTest::mouseMove(window, LinkCentre(*form_) + QPoint(1, 1));
        // Delivers a repaint that might be waiting; without this the count would be 0 even if one
        // had been requested.
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);

        QTest::mouseMove(window, BesideLink(*form_));
        QTRY_VERIFY(paints.count > 0);
        paints.count = 0;
        // Calls the handler directly while the link is already blue: setting the same colour again
        // must not repaint.
        form_->Label5MouseLeave(form_->Label5);
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);

        QCOMPARE(form_->Label5->font(), font);
        QCOMPARE(form_->Label5->geometry(), geometry);
    }

    void linkGestures_data() {
        QTest::addColumn<Gesture>("gesture");
        // The number of addresses the recorder must hold after the gesture.
        QTest::addColumn<int>("openings");
        QTest::newRow("click") << Gesture::Click << 1;
        QTest::newRow("two clicks") << Gesture::TwoClicks << 2;
        // A double click holds two presses and two releases but opens one mail, while two separate
        // clicks open two.
        QTest::newRow("double click") << Gesture::DoubleClick << 1;
        QTest::newRow("right click") << Gesture::RightClick << 0;
        QTest::newRow("press beside, release on") << Gesture::PressBesideReleaseOn << 0;
        QTest::newRow("press on, release beside") << Gesture::PressOnReleaseBeside << 0;
        QTest::newRow("press on, drag off and back, release on")
            << Gesture::PressOnDragOffAndBackRelease << 1;
    }

    void linkGestures() {
        QFETCH(Gesture, gesture);
        QFETCH(int, openings);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QWindow* window = form_->windowHandle();
        const QPoint on = LinkCentre(*form_);
        const QPoint beside = BesideLink(*form_);
        switch (gesture) {
            case Gesture::Click:
                QTest::mouseClick(window, Qt::LeftButton, {}, on);
                break;
            case Gesture::TwoClicks:
                QTest::mouseClick(window, Qt::LeftButton, {}, on);
                QTest::mouseClick(window, Qt::LeftButton, {}, on);
                break;
            case Gesture::DoubleClick:
                QTest::mouseDClick(window, Qt::LeftButton, {}, on);
                break;
            case Gesture::RightClick:
                QTest::mouseClick(window, Qt::RightButton, {}, on);
                break;
            // The window takes the press and keeps the mouse until the release, so the link gets
            // neither, although the pointer ends on it.
            case Gesture::PressBesideReleaseOn:
                QTest::mousePress(window, Qt::LeftButton, {}, beside);
                QTest::mouseMove(window, on);
                QTest::mouseRelease(window, Qt::LeftButton, {}, on);
                break;
            // The link took the press, so it also gets this release, at a position outside itself,
            // and has to ignore it.
            case Gesture::PressOnReleaseBeside:
                QTest::mousePress(window, Qt::LeftButton, {}, on);
                QTest::mouseMove(window, beside);
                QTest::mouseRelease(window, Qt::LeftButton, {}, beside);
                break;
            // Only the place of the release decides; having left the link in between does not
            // cancel the click.
            case Gesture::PressOnDragOffAndBackRelease:
                QTest::mousePress(window, Qt::LeftButton, {}, on);
                QTest::mouseMove(window, beside);
                QTest::mouseMove(window, on);
                QTest::mouseRelease(window, Qt::LeftButton, {}, on);
                break;
        }
        QCOMPARE(urls_->opened.size(), openings);
        // Checks nothing in the rows that expect 0 openings; there the size comparison alone
        // decides.
        for (const QString& url : std::as_const(urls_->opened)) {
            QCOMPARE(url, QStringLiteral("mailto:") + kAuthorEmail);
        }
        QVERIFY(form_->isVisible());
    }

    // Run modally because opening a mail must not end the loop, lift the modality or change the
    // colour while the pointer stays on the link.
    void clickKeepsTheWindowOpenModalAndItsColour() {
        const int result = RunModal(*form_, [&] {
            QWindow* window = form_->windowHandle();
            MoveOntoLink(*form_);
            QCOMPARE(form_->Label5->FontColor(), kRed);
            QTest::mouseClick(window, Qt::LeftButton, {}, LinkCentre(*form_));
            QCOMPARE(urls_->opened, QStringList{QStringLiteral("mailto:") + kAuthorEmail});
            // The second click shows that the link still works after the first.
            QTest::mouseClick(window, Qt::LeftButton, {}, LinkCentre(*form_));
            QCOMPARE(urls_->opened.size(), 2);
            QCOMPARE(urls_->opened.back(), QStringLiteral("mailto:") + kAuthorEmail);
            QVERIFY(form_->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), form_.get());
            QCOMPARE(form_->Label5->FontColor(), kRed);
            form_->close();
        });
        // This result comes from the close() in the lambda; a click that ended the loop itself
        // would have failed the checks before it.
        QCOMPARE(result, TForm2::kResultClosed);
    }
};

}  // namespace trov

// Supplies main() with a QApplication. The class is defined in a source file, so its moc output
// has to be included after it.
QTEST_MAIN(trov::AboutLinkTest)
#include "AboutLinkTest.moc"
