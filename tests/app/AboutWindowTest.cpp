// Widget tests of the About window on the offscreen platform. Mouse and key events go through
// the window, as the window system delivers them: the focus widget gets the keys, the widget
// under the pointer (or the one holding the implicit grab) gets the mouse.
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

#include "AppTestSupport.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "LinkLabel.h"
#include "OkButton.h"
#include "Unit2.h"

namespace trov {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
constexpr int kStaysOpen = 0;

enum class Gesture {
    Click,
    TwoClicks,
    DoubleClick,
    RightClick,
    PressBesideReleaseOn,
    PressOnReleaseBeside,
    PressOnDragOffAndBackRelease,
};

enum class CloseRequest { Widget, Window, AllWindows };

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

// Runs the window's ShowModal() and calls whileOpen inside its modal loop (test::WithModal),
// and returns the modal result; -1, with the test failed, when the window did not show.
int RunModal(TForm2& form, const std::function<void()>& whileOpen) {
    int result = -1;
    const bool shown =
        test::WithModal([&] { result = form.ShowModal(); }, [&](QWidget*) { whileOpen(); });
    if (!shown) {
        QTest::qFail("the About window was not shown modally", __FILE__, __LINE__);
        return -1;
    }
    return result;
}

// How many pixels of the widget's rendering have exactly this colour.
int PixelsOf(QWidget* widget, const QColor& color) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

QPoint LinkCentre(const TForm2& form) {
    return form.Label5->geometry().center();
}

// A point of the window's client area that lies on no control, just below the link.
QPoint BesideLink(const TForm2& form) {
    return form.Label5->geometry().bottomLeft() + QPoint(2, 5);
}

// Brings the pointer onto the link from beside it. (A move to where the pointer already is
// reaches no widget, and the previous test may have left it on the link.)
void MoveOntoLink(const TForm2& form) {
    QTest::mouseMove(form.windowHandle(), BesideLink(form));
    QTest::mouseMove(form.windowHandle(), LinkCentre(form));
}

}  // namespace
}  // namespace trov

Q_DECLARE_METATYPE(trov::Gesture)
Q_DECLARE_METATYPE(trov::CloseRequest)

namespace trov {

class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        opened_.clear();
        TBrowseURL::SetOpener([this](const QUrl& url) { opened_ << url.toString(); });
        form_ = std::make_unique<TForm2>();
    }

    void cleanup() {
        form_.reset();
        TBrowseURL::SetOpener({});
    }

    void isBuiltHiddenWithItsSettings() {
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(form_->size(), QSize(181, 127));
        QCOMPARE(form_->minimumSize(), QSize(181, 127));
        QCOMPARE(form_->maximumSize(), QSize(181, 127));
        const Qt::WindowFlags flags = form_->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form_->font().pixelSize(), 11);
        QCOMPARE(form_->font().families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form_->backgroundRole(), QPalette::Button);
        QCOMPARE(form_->BrowseURL1->URL, QStringLiteral("mailto:") + kAuthorEmail);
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
        const QLabel* label = labels[number - 1];
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), topLeft);
        // Sized to the text in its own font, on one line.
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        // The link is reached with Tab; a click leaves the focus where it was.
        QCOMPARE(label->focusPolicy(), label == form_->Label5 ? Qt::TabFocus : Qt::NoFocus);
        QVERIFY(!label->accessibleName().isEmpty());
        QVERIFY(!label->accessibleDescription().isEmpty());
    }

    void linkLooksLikeALink() {
        const TLinkLabel* link = form_->Label5;
        QCOMPARE(link->FontColor(), kBlue);
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().pixelSize(), form_->font().pixelSize());
        QCOMPARE(link->font().families(), form_->font().families());
        QVERIFY(!form_->Label4->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->accessibleName(), QStringLiteral("YELK, написать автору"));
    }

    void okButtonSettings() {
        const TOkButton* button = form_->BitBtn1;
        QCOMPARE(button->geometry(), QRect(56, 96, 75, 25));
        QCOMPARE(button->text(), QStringLiteral("OK"));
        QCOMPARE(button->iconSize(), QSize(18, 18));
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->isDefault());
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QCOMPARE(button->accessibleName(), QStringLiteral("OK"));
        QVERIFY(!button->accessibleDescription().isEmpty());
    }

    // The normal glyph is a green tick, the disabled one a grey outline; both are 18 x 18 on a
    // transparent ground.
    void tickGlyph_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("green");
        QTest::newRow("normal") << int(QIcon::Normal) << true;
        QTest::newRow("active") << int(QIcon::Active) << true;
        QTest::newRow("disabled") << int(QIcon::Disabled) << false;
    }

    void tickGlyph() {
        QFETCH(int, mode);
        QFETCH(bool, green);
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
                if (c.alpha() < 128) {
                    continue;
                }
                if (c.green() > c.red() + 60 && c.green() > c.blue() + 60) {
                    ++greenPixels;
                } else if (std::abs(c.red() - c.green()) < 8 &&
                           std::abs(c.green() - c.blue()) < 8) {
                    ++greyPixels;
                }
            }
        }
        if (green) {
            QVERIFY2(greenPixels > 20, qPrintable(QString::number(greenPixels)));
        } else {
            QCOMPARE(greenPixels, 0);
            QVERIFY2(greyPixels > 20, qPrintable(QString::number(greyPixels)));
        }
    }

    void glyphIsSharpOnDenseScreens() {
        const QPixmap pixmap = TOkButton::TickIcon().pixmap(QSize(18, 18), 2.0);
        QCOMPARE(pixmap.size(), QSize(36, 36));
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space on the button") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << kStaysOpen;
        QTest::newRow("Ctrl+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << kStaysOpen;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << kStaysOpen;
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << kStaysOpen;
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
            QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
            QTest::keyClick(form_->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            openAfterKey = form_->isVisible();
            if (openAfterKey) {
                form_->close();
            }
        });
        if (expected == kStaysOpen) {
            QVERIFY(openAfterKey);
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
            form_->BitBtn1->clearFocus();
            QTest::keyClick(form_->windowHandle(), Qt::Key_Return);
        });
        QCOMPARE(result, TForm2::kResultOk);
    }

    void clickOnTheButtonGivesOne() {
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

    void reopensAfterEitherEnding() {
        QCOMPARE(RunModal(*form_, [&] { QTest::keyClick(form_->windowHandle(), Qt::Key_Return); }),
                 TForm2::kResultOk);
        QCOMPARE(RunModal(*form_, [&] { form_->close(); }), TForm2::kResultClosed);
        QCOMPARE(RunModal(*form_, [&] { form_->BitBtn1->click(); }), TForm2::kResultOk);
    }

    void focusIsOnTheButtonAndOtherWindowsAreBlocked() {
        QWidget mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        RunModal(*form_, [&] {
            QCOMPARE(QApplication::activeModalWidget(), form_.get());
            QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
            QVERIFY(form_->isModal());
            form_->close();
        });
        QVERIFY(!QApplication::activeModalWidget());
    }

    void activationAndFocusGoBackToThePreviousWindow() {
        QWidget mainWindow;
        new QLineEdit(&mainWindow);  // the control a window gives the focus to by default
        auto* second = new QLineEdit(&mainWindow);
        second->move(0, 30);
        TForm2 about(&mainWindow);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        second->setFocus();
        QCOMPARE(QApplication::focusWidget(), second);
        RunModal(about, [&] { QTest::keyClick(about.windowHandle(), Qt::Key_Return); });
        QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void linkColourFollowsThePointer() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QWindow* window = form_->windowHandle();
        TLinkLabel* link = form_->Label5;
        QCOMPARE(link->FontColor(), kBlue);

        MoveOntoLink(*form_);
        QCOMPARE(link->FontColor(), kRed);
        QTest::mouseMove(window, LinkCentre(*form_) + QPoint(1, 0));
        QCOMPARE(link->FontColor(), kRed);

        QTest::mouseMove(window, BesideLink(*form_));
        QCOMPARE(link->FontColor(), kBlue);

        // Another window comes over the pointer: the window system reports that it left.
        QTest::mouseMove(window, LinkCentre(*form_));
        QCOMPARE(link->FontColor(), kRed);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        QCOMPARE(link->FontColor(), kBlue);

        // Hidden with the pointer on the link: blue again, also at the next showing.
        QTest::mouseMove(window, LinkCentre(*form_) + QPoint(0, 1));
        QCOMPARE(link->FontColor(), kRed);
        form_->hide();
        QCOMPARE(link->FontColor(), kBlue);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(link->FontColor(), kBlue);
    }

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
        QCOMPARE(PixelsOf(link, kBlue), 0);
        QCOMPARE(PixelsOf(form_->Label4, kBlue), 0);
    }

    // Only the colour changes, and only a real change repaints the link.
    void onlyRealColourChangesRepaint() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QWindow* window = form_->windowHandle();
        const QFont font = form_->Label5->font();
        const QRect geometry = form_->Label5->geometry();
        QTest::mouseMove(window, BesideLink(*form_));
        PaintCounter paints(form_->Label5);

        QTest::mouseMove(window, LinkCentre(*form_));
        QTRY_VERIFY(paints.count > 0);
        paints.count = 0;
        QTest::mouseMove(window, LinkCentre(*form_) + QPoint(1, 1));
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);

        QTest::mouseMove(window, BesideLink(*form_));
        QTRY_VERIFY(paints.count > 0);
        paints.count = 0;
        form_->Label5MouseLeave(form_->Label5);
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);

        QCOMPARE(form_->Label5->font(), font);
        QCOMPARE(form_->Label5->geometry(), geometry);
    }

    void linkGestures_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("openings");
        QTest::newRow("click") << Gesture::Click << 1;
        QTest::newRow("two clicks") << Gesture::TwoClicks << 2;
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
            case Gesture::PressBesideReleaseOn:
                QTest::mousePress(window, Qt::LeftButton, {}, beside);
                QTest::mouseMove(window, on);
                QTest::mouseRelease(window, Qt::LeftButton, {}, on);
                break;
            case Gesture::PressOnReleaseBeside:
                QTest::mousePress(window, Qt::LeftButton, {}, on);
                QTest::mouseMove(window, beside);
                QTest::mouseRelease(window, Qt::LeftButton, {}, beside);
                break;
            case Gesture::PressOnDragOffAndBackRelease:
                QTest::mousePress(window, Qt::LeftButton, {}, on);
                QTest::mouseMove(window, beside);
                QTest::mouseMove(window, on);
                QTest::mouseRelease(window, Qt::LeftButton, {}, on);
                break;
        }
        QCOMPARE(opened_.size(), openings);
        for (const QString& url : std::as_const(opened_)) {
            QCOMPARE(url, QStringLiteral("mailto:") + kAuthorEmail);
        }
        QVERIFY(form_->isVisible());
    }

    void clickKeepsTheWindowOpenModalAndItsColour() {
        const int result = RunModal(*form_, [&] {
            QWindow* window = form_->windowHandle();
            MoveOntoLink(*form_);
            QCOMPARE(form_->Label5->FontColor(), kRed);
            QTest::mouseClick(window, Qt::LeftButton, {}, LinkCentre(*form_));
            QCOMPARE(opened_, QStringList{QStringLiteral("mailto:") + kAuthorEmail});
            QTest::mouseClick(window, Qt::LeftButton, {}, LinkCentre(*form_));
            QCOMPARE(opened_.size(), 2);
            QCOMPARE(opened_.back(), QStringLiteral("mailto:") + kAuthorEmail);
            QVERIFY(form_->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), form_.get());
            QCOMPARE(form_->Label5->FontColor(), kRed);
            form_->close();
        });
        QCOMPARE(result, TForm2::kResultClosed);
    }

    void showModalWhileShownIsRefused() {
        int nested = -1;
        const int result = RunModal(*form_, [&] {
            nested = form_->ShowModal();
            QVERIFY(form_->isVisible());
            form_->BitBtn1->click();
        });
        QCOMPARE(nested, 0);
        QCOMPARE(result, TForm2::kResultOk);
    }

private:
    std::unique_ptr<TForm2> form_;
    QStringList opened_;
};

}  // namespace trov

QTEST_MAIN(trov::AboutWindowTest)
#include "AboutWindowTest.moc"
