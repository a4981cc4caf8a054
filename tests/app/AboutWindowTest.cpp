// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of the About window on the offscreen platform: its settings, the OK button, the
// keys and the modal showing (the link has tests of its own, in AboutLinkTest). Mouse and key
// events go through the window, as the window system delivers them: the focus widget gets the
// keys, the widget under the pointer (or the one holding the implicit grab) gets the mouse.
#define QTEST_QPA_MOUSE_HANDLING

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "AppTestSupport.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "LinkLabel.h"
#include "OkButton.h"
#include "Unit2.h"

namespace trov {
namespace {

// Checks the About window's fixed settings, texts and tick icon, and then which keys, clicks and
// close requests end its modal loop and with what result. Tests of settings read the hidden window
// that init() built. The others run it through RunModal: the lambda acts once the window is active
// and has to end the loop, and the result is compared after ShowModal has returned. The value 0
// below is a mark in the key table for a key that must not close the window.
constexpr int kStaysOpen = 0;

enum class CloseRequest { Widget, Window, AllWindows };

int RunModal(TForm2& form, const std::function<void()>& whileOpen) {
    return test::ShowModalWhile(form, whileOpen);
}

}  // namespace
}  // namespace trov

Q_DECLARE_METATYPE(trov::CloseRequest)

namespace trov {

// init() and cleanup() run around each data row as well, so no row sees a window that an earlier
// one has closed.
class AboutWindowTest : public QObject, private test::AboutWindowFixture {
    Q_OBJECT

private slots:
    void init() { OpenAboutWindow(); }

    void cleanup() { CloseAboutWindow(); }

    void isBuiltHiddenWithItsSettings() {
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(form_->size(), QSize(181, 127));
        // Minimum and maximum equal the size, so the window cannot be resized.
        QCOMPARE(form_->minimumSize(), QSize(181, 127));
        QCOMPARE(form_->maximumSize(), QSize(181, 127));
        const Qt::WindowFlags flags = form_->windowFlags();
        // Qt::Dialog shares a bit with Qt::Window, so the type is masked out and compared whole; a
        // plain bit test would also accept an ordinary window.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form_->font().pixelSize(), 11);
        // Only the first choice of font is fixed. value(0) gives an empty string for an empty
        // list, so the check fails instead of reading past the end.
        QCOMPARE(form_->font().families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form_->backgroundRole(), QPalette::Button);
        QCOMPARE(form_->BrowseURL1->URL, QStringLiteral("mailto:") + kAuthorEmail);
        // As the parent, the action list also deletes the action.
        QCOMPARE(form_->BrowseURL1->parent(), form_->ActionList1);
    }

    void labels_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("Label1") << 1 << "Программа TROV вычесляет" << QPoint(16, 8);
        QTest::newRow("Label2") << 2 << "сумму, разность, произведение" << QPoint(8, 24);
        QTest::newRow("Label3") << 3 << "и частное двух чисел." << QPoint(32, 40);
        QTest::newRow("Label4") << 4 << "TROV v1.0 by" << QPoint(40, 72);
        QTest::newRow("Label5") << 5 << "YELK" << QPoint(112, 72);
    }

    void labels() {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QPoint, topLeft);
        const QLabel* labels[] = {form_->Label1, form_->Label2, form_->Label3, form_->Label4,
                                  form_->Label5};
        // The rows count from 1 and the array from 0: number 5 takes labels[4], which is Label5.
        // The array has to keep this order.
        const QLabel* label = labels[number - 1];
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), topLeft);
        // Sized to the text in its own font, on one line.
        QCOMPARE(label->size(), label->sizeHint());
        // The text's width is measured in the label's own font, so a label that cuts its text off
        // fails here.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        // The link is reached with Tab; a click leaves the focus where it was.
        QCOMPARE(label->focusPolicy(), label == form_->Label5 ? Qt::TabFocus : Qt::NoFocus);
        QVERIFY(!label->accessibleName().isEmpty());
        QVERIFY(!label->accessibleDescription().isEmpty());
    }

    void okButtonSettings() {
        const TOkButton* button = form_->BitBtn1;
        QCOMPARE(button->geometry(), QRect(56, 96, 75, 25));
        QCOMPARE(button->text(), QStringLiteral("OK"));
        QCOMPARE(button->iconSize(), QSize(18, 18));
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->isDefault());
        // A bit test, so wider policies that include Tab, such as Qt::StrongFocus, pass too.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QCOMPARE(button->accessibleName(), QStringLiteral("OK"));
        QVERIFY(!button->accessibleDescription().isEmpty());
    }

    // The normal glyph is a green tick, the disabled one a grey outline; both are 18 x 18 on a
    // transparent ground.
    void tickGlyph_data() {
        // The mode travels as an int, which needs no metatype declaration, and is cast back in the
        // test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("green");
        QTest::newRow("normal") << int(QIcon::Normal) << true;
        QTest::newRow("active") << int(QIcon::Active) << true;
        QTest::newRow("disabled") << int(QIcon::Disabled) << false;
    }

    void tickGlyph() {
        QFETCH(int, mode);
        QFETCH(bool, green);
        // The ratio of 1.0 is given so that the image is 18 x 18 whatever the screen's own scale
        // is.
        const QImage image = TOkButton::TickIcon()
                                 .pixmap(QSize(18, 18), 1.0, QIcon::Mode(mode))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(18, 18));
        QCOMPARE(image.pixelColor(0, 17).alpha(), 0);  // bottom-left: transparent
        QCOMPARE(image.pixelColor(17, 0).alpha(), 0);
        int greenPixels = 0;
        int greyPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Skips the faint edge pixels: alpha 127 is left out, 128 is counted.
                if (c.alpha() < 128) {
                    continue;
                }
                // Green has to lead both other channels by more than 60. For example, (40, 160,
                // 60) is green, since 160 is above 100 and 120; (128, 128, 130) has channels less
                // than 8 apart and is grey; (100, 150, 100) is neither.
                if (c.green() > c.red() + 60 && c.green() > c.blue() + 60) {
                    ++greenPixels;
                } else if (std::abs(c.red() - c.green()) < 8 &&
                           std::abs(c.green() - c.blue()) < 8) {
                    ++greyPixels;
                }
            }
        }
        if (green) {
            // A lower bound and not an exact count, so small changes to the drawing pass; the
            // count is printed on failure.
            QVERIFY2(greenPixels > 20, qPrintable(QString::number(greenPixels)));
        } else {
            // The disabled glyph may not keep a single green pixel, whereas grey ones in the
            // normal glyph are not checked.
            QCOMPARE(greenPixels, 0);
            QVERIFY2(greyPixels > 20, qPrintable(QString::number(greyPixels)));
        }
    }

    // 18 pixels at a ratio of 2.0 make 36. QIcon does not enlarge a plain pixmap, so an icon that
    // held only the 18 x 18 one would give that size back.
    void glyphIsSharpOnDenseScreens() {
        const QPixmap pixmap = TOkButton::TickIcon().pixmap(QSize(18, 18), 2.0);
        QCOMPARE(pixmap.size(), QSize(36, 36));
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Either the modal result the key must give, or kStaysOpen.
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        // The keypad key carries KeypadModifier, so it has to work although a modifier is set; the
        // row with Ctrl shows that other modifiers still count.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space on the button") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << kStaysOpen;
        QTest::newRow("Ctrl+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << kStaysOpen;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << kStaysOpen;
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << kStaysOpen;
        // Esc leaves the window open, unlike in a standard QDialog.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << kStaysOpen;
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << kStaysOpen;
        QTest::newRow("letter") << int(Qt::Key_O) << int(Qt::NoModifier) << kStaysOpen;
    }

    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        bool openAfterKey = false;
        const int result = RunModal(*form_, [&] {
            // The Space row depends on this: Space presses only the button that has the focus.
            QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
            QTest::keyClick(form_->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // Read before the close() below, after which the window would be hidden in every row.
            openAfterKey = form_->isVisible();
            // A window that ignored the key has to be closed here, or the loop would run until the
            // watchdog fails the test.
            if (openAfterKey) {
                form_->close();
            }
        });
        if (expected == kStaysOpen) {
            QVERIFY(openAfterKey);
            // Shows that close() ended the loop and not a late effect of the key.
            QCOMPARE(result, TForm2::kResultClosed);
        } else {
            QVERIFY(!openAfterKey);
            QCOMPARE(result, expected);
        }
        QVERIFY(!form_->isVisible());
    }

    // Enter goes to the window even when the focus has left the button.
    void enterWithoutFocusOnTheButtonPressesIt() {
        const int result = RunModal(*form_, [&] {
            // With no focus widget Qt gives the key to the window itself, which then has to press
            // the button.
            form_->BitBtn1->clearFocus();
            QTest::keyClick(form_->windowHandle(), Qt::Key_Return);
        });
        QCOMPARE(result, TForm2::kResultOk);
    }

    void clickOnTheButtonGivesOne() {
        // Without a position, mouseClick aims at the centre of the button.
        const int result =
            RunModal(*form_, [&] { QTest::mouseClick(form_->BitBtn1, Qt::LeftButton); });
        QCOMPARE(result, TForm2::kResultOk);
        QVERIFY(!form_->isVisible());
    }

    void closeRequest_data() {
        QTest::addColumn<CloseRequest>("request");
        QTest::newRow("close box") << CloseRequest::Window;
        QTest::newRow("close()") << CloseRequest::Widget;
        QTest::newRow("application closes its windows") << CloseRequest::AllWindows;
    }

    void closeRequest() {
        QFETCH(CloseRequest, request);
        // Each request is made inside the modal loop and has to end it with the same result.
        // Closing the native window sends a close event, as the title bar's close box does.
        const int result = RunModal(*form_, [&] {
            switch (request) {
                case CloseRequest::Widget:
                    form_->close();
                    break;
                case CloseRequest::Window:
                    form_->windowHandle()->close();
                    break;
                case CloseRequest::AllWindows:
                    QApplication::closeAllWindows();
                    break;
            }
        });
        QCOMPARE(result, TForm2::kResultClosed);
        QVERIFY(!form_->isVisible());
    }

    // The same window runs three times, with the results alternating, so one left over from the
    // run before would be noticed.
    void reopensAfterEitherEnding() {
        QCOMPARE(RunModal(*form_, [&] { QTest::keyClick(form_->windowHandle(), Qt::Key_Return); }),
                 TForm2::kResultOk);
        QCOMPARE(RunModal(*form_, [&] { form_->close(); }), TForm2::kResultClosed);
        QCOMPARE(RunModal(*form_, [&] { form_->BitBtn1->click(); }), TForm2::kResultOk);
    }

    void focusIsOnTheButtonAndOtherWindowsAreBlocked() {
        QWidget mainWindow;
        mainWindow.show();
        // The main window is active first, so the focus has to move from it to the button when the
        // modal window opens.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        RunModal(*form_, [&] {
            QCOMPARE(QApplication::activeModalWidget(), form_.get());
            QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
            // The blocking is read from the modal state, which has to be gone again once the loop
            // has ended.
            QVERIFY(form_->isModal());
            form_->close();
        });
        QVERIFY(!QApplication::activeModalWidget());
    }

    void activationAndFocusGoBackToThePreviousWindow() {
        QWidget mainWindow;
        new QLineEdit(&mainWindow);  // the control a window gives the focus to by default
        // The focus goes to the second field because the first would get it by default; only a
        // real return to the old focus passes.
        auto* second = new QLineEdit(&mainWindow);
        second->move(0, 30);
        // Has a parent, unlike the fixture's window. Declared after mainWindow, it is destroyed
        // first; in the other order the parent would delete an object on the stack.
        TForm2 about(&mainWindow);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        second->setFocus();
        QCOMPARE(QApplication::focusWidget(), second);
        RunModal(about, [&] { QTest::keyClick(about.windowHandle(), Qt::Key_Return); });
        // Activation comes back through window system events after the loop has ended, so it is
        // waited for.
        QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void showModalWhileShownIsRefused() {
        // -1 means that the nested call never returned; a refused call gives 0.
        int nested = -1;
        const int result = RunModal(*form_, [&] {
            nested = form_->ShowModal();
            // The refused call must leave the window shown and the outer loop running, which the
            // button then ends with its own result.
            QVERIFY(form_->isVisible());
            form_->BitBtn1->click();
        });
        QCOMPARE(nested, 0);
        QCOMPARE(result, TForm2::kResultOk);
    }
};

}  // namespace trov

// Supplies main() with the QApplication that has to exist before a widget is built.
QTEST_MAIN(trov::AboutWindowTest)
#include "AboutWindowTest.moc"
