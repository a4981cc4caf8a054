// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of the application frame on the offscreen platform: the error guard, the error box,
// the application message box and the decimal separator taken from the locale.
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <clocale>
#include <stdexcept>

#include <trov/Errors.h>
#include <trov/NumberText.h>

#include "AppTestSupport.h"
#include "Application.h"
#include "MessageBox.h"

namespace trov {
namespace {

// Throws from its event handling, as a command handler does.
class Thrower : public QObject {
public:
    // QEvent::User is the first type value Qt leaves to programs, so neither constant can clash
    // with an event that Qt sends itself. The type picks which exception event() throws.
    static constexpr QEvent::Type kProgramError = QEvent::User;
    static constexpr QEvent::Type kOtherError = static_cast<QEvent::Type>(QEvent::User + 1);

    // The text of the next exception. It is set before an event is sent or posted and stays in
    // place for both deliveries.
    QString message;

protected:
    // The exception leaves through whatever delivered the event, so the sender sees it unless the
    // application's delivery code catches it first. Types other than the two above go to
    // QObject::event as usual.
    bool event(QEvent* event) override {
        if (event->type() == kProgramError) {
            throw EConvertError(message.toStdString());
        }
        if (event->type() == kOtherError) {
            throw std::runtime_error(message.toStdString());
        }
        return QObject::event(event);
    }
};

// A window with two edit boxes, the second one focused.
struct FocusedWindow {
    // The members below are already constructed when this body runs, so the edit boxes can go
    // straight into the layout. That makes them children of window, which deletes them with
    // itself. No focus is set here: realErrorBox gives it to the second box once the window is
    // active.
    FocusedWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
    }
    QWidget window;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
};

}  // namespace

// QtTest runs each private slot as a test; a slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row. QVERIFY and QCOMPARE return from the
// enclosing function when they fail, so inside a lambda they leave only the lambda and the test
// goes on. For this reason the tests that open a box also check a result outside the lambda.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    // The first six rows end in a character after which no period is added; the later ones get
    // one, even after a question mark or a colon. A plain literal is stored as a QString, which
    // matches the column type.
    void periodRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("period") << "Done."
                                << "Done.";
        QTest::newRow("closing parenthesis") << "(see above)"
                                             << "(see above)";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("hyphen-minus") << "a -"
                                      << "a -";
        QTest::newRow("blank") << "trailing "
                               << "trailing ";
        QTest::newRow("line break") << "line\n"
                                    << "line\n";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("colon") << "a:"
                               << "a:.";
        QTest::newRow("letter") << "Floating point overflow"
                                << "Floating point overflow.";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
        QTest::newRow("apostrophe") << "'x' is not a valid floating point value"
                                    << "'x' is not a valid floating point value.";
        QTest::newRow("Cyrillic letter") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
        // An ordinary blank at the end suppresses the period, but a no-break space does not count
        // as one.
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0") << QStringLiteral("a\u00A0.");
        // An empty message stays empty and does not become a lone period.
        QTest::newRow("empty") << ""
                               << "";
    }

    void periodRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    // An error that ends a command is shown in the error box, and the program goes on: from
    // the commands' guard, and from the application's last-resort guard around every event.
    void guardShowsTheError_data() {
        QTest::addColumn<bool>("programError");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("program error") << true << "'abc' is not a valid floating point value"
                                       << "'abc' is not a valid floating point value.";
        QTest::newRow("program error, empty message") << true << ""
                                                      << "";
        QTest::newRow("other error") << false << "out of range"
                                     << "out of range.";
    }

    // Raises the same error by three routes, a direct RunGuarded call, a sent event and a posted
    // event, and expects the same box from each.
    void guardShowsTheError() {
        QFETCH(bool, programError);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Created before the first error, because all three boxes are read from it at the end.
        test::BoxRecorder boxes;
        const bool completed = RunGuarded([&] {
            if (programError) {
                throw EConvertError(message.toStdString());
            }
            throw std::runtime_error(message.toStdString());
        });
        // RunGuarded reports an error that it caught by returning false.
        QVERIFY(!completed);

        Thrower thrower;
        thrower.message = message;
        const auto type = programError ? Thrower::kProgramError : Thrower::kOtherError;
        // sendEvent does not take ownership, so this event can live on the stack. The posted one
        // below must come from new, because the event queue deletes it after delivery.
        QEvent sent(type);
        QCoreApplication::sendEvent(&thrower, &sent);
        // A posted event reaches the guard through the event loop.
        QCoreApplication::postEvent(&thrower, new QEvent(type));
        // Delivers the events queued for thrower at once, so the test needs no running event loop.
        QCoreApplication::sendPostedEvents(&thrower);

        // One box per route: 1 + 1 + 1. The size_t is spelled out because QCOMPARE wants both
        // sides of the same type.
        QCOMPARE(boxes.boxes.size(), size_t{3});
        for (const test::ShownBox& box : boxes.boxes) {
            QCOMPARE(box.text, shown);
            QCOMPARE(box.caption, QStringLiteral("TROV v1.0 by YELK"));
            QCOMPARE(box.icon, QMessageBox::Critical);
        }
    }

    void guardLetsASuccessPass() {
        test::BoxRecorder boxes;
        int runs = 0;
        QVERIFY(RunGuarded([&runs] { ++runs; }));
        QCOMPARE(runs, 1);
        QCOMPARE(boxes.boxes.size(), size_t{0});
    }

    // The real box: modal over the whole application, the error icon, one OK button, the
    // message as plain text; afterwards the focus is back where it was.
    void realErrorBox() {
        FocusedWindow focused;
        // Keyboard focus counts only in the active window, so the test waits for activation before
        // it sets the focus that it later expects back.
        QVERIFY(QTest::qWaitForWindowActive(&focused.window));
        focused.second->setFocus();
        // The tags would be taken for markup if the box guessed the format, so the text must
        // arrive with them intact and the format must be PlainText.
        const QString message = QStringLiteral("<b>1,5</b> is no number");
        QString title;
        QString text;
        // This and the other starting values differ from the expected ones, so a handler that
        // never ran cannot pass the checks below.
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        Qt::WindowModality modality = Qt::NonModal;
        const bool opened = test::WithModal([&] { ShowErrorBox(message); },
                                            [&](QWidget* modal) {
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                QVERIFY(box);
                                                title = box->windowTitle();
                                                text = box->text();
                                                format = box->textFormat();
                                                icon = box->icon();
                                                buttons = box->buttons();
                                                modality = box->windowModality();
                                                // Waits until the box has really taken the
                                                // activation; otherwise the check after closing
                                                // could pass on a window that never lost it.
                                                QTRY_VERIFY(!focused.window.isActiveWindow());
                                                QTest::keyClick(box, Qt::Key_Return);
                                            });
        QVERIFY(opened);
        QCOMPARE(title, QStringLiteral("TROV v1.0 by YELK"));
        QCOMPARE(text, message + QLatin1Char('.'));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(modality, Qt::ApplicationModal);
        // The activation may come back only after some events have been processed, hence the
        // retrying comparison.
        QTRY_COMPARE(QApplication::activeWindow(), &focused.window);
        QCOMPARE(QApplication::focusWidget(), focused.second);
    }

    // The error box's text can be copied into a report: Ctrl+C copies the whole message while
    // nothing is selected, the selection once the user has selected part of it; the mouse can
    // select it; OK keeps the focus, so Enter still closes the box.
    void errorBoxTextCanBeCopied() {
        const QString message = QStringLiteral("'42\n' is not a valid floating point value");
        const QString shown = message + QLatin1Char('.');
        // A known text, so that a Ctrl+C that copies nothing shows up as "before".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QString whole;
        QString part;
        Qt::TextInteractionFlags flags;
        bool okHasFocus = false;
        const bool opened = test::WithModal(
            [&] { ShowErrorBox(message); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                okHasFocus = box->button(QMessageBox::Ok)->hasFocus();
                flags = box->textInteractionFlags();
                // The key goes to the focused widget, which is the OK button and not the text, so
                // copying has to work without moving the focus.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
                whole = QGuiApplication::clipboard()->text();
                // Qt gives the text label of a QMessageBox this internal object name; if it
                // changed, the check below would fail.
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                // Start 1, length 2: skips the opening apostrophe and selects "42", leaving out
                // the line break.
                label->setSelection(1, 2);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
                part = QGuiApplication::clipboard()->text();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
        QVERIFY(opened);
        QVERIFY(okHasFocus);
        QVERIFY(flags & Qt::TextSelectableByMouse);
        QCOMPARE(whole, shown);
        QCOMPARE(part, QStringLiteral("42"));
    }

    // A box is owned by the active window; while none is active (right after a dialog has
    // closed, before the window system has given the activation back) by the application
    // window, so that it never stands alone with a taskbar button of its own; by none while
    // the application window is hidden, whose hiding would hide the box's entry too.
    void messageBoxOwner_data() {
        QTest::addColumn<bool>("otherActive");
        QTest::addColumn<bool>("applicationShown");
        QTest::addColumn<QString>("owner");
        QTest::newRow("another window active") << true << true << QStringLiteral("other");
        QTest::newRow("none active") << false << true << QStringLiteral("application");
        QTest::newRow("none active, application window hidden") << false << false << QString();
    }

    void messageBoxOwner() {
        QFETCH(bool, otherActive);
        QFETCH(bool, applicationShown);
        QFETCH(QString, owner);
        QWidget application;
        application.setObjectName(QStringLiteral("application"));
        QWidget other;
        other.setObjectName(QStringLiteral("other"));
        SetApplicationWindow(&application);
        application.setVisible(applicationShown);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        if (!otherActive) {
            // Clears Qt's record of the active window while the other window stays visible, which
            // gives the state between two activations.
            QApplication::setActiveWindow(nullptr);
            QVERIFY(!QApplication::activeWindow());
        }
        // Differs from every expected owner, the empty one included, so a missing box is not
        // mistaken for a box without an owner.
        QString ownerName = QStringLiteral("no box");
        const bool opened = test::WithModal(
            [] { ShowErrorBox(QStringLiteral("Cannot create file")); },
            [&](QWidget* modal) {
                // A box without a parent gives the empty name that the third row expects.
                ownerName = modal->parentWidget() ? modal->parentWidget()->objectName() : QString();
                modal->close();
            });
        // The registered window is local to this test, so it is withdrawn before the checks below,
        // which may return early.
        SetApplicationWindow(nullptr);
        QVERIFY(opened);
        QCOMPARE(ownerName, owner);
    }

    void messageBoxReturnsTheButtonPressed() {
        int result = 0;
        const bool opened = test::WithModal(
            [&] {
                // The first argument is the text and the second the caption, as the title check
                // below confirms. The call returns only after the box has closed.
                result = ApplicationMessageBox(QStringLiteral("Зевгоров aka YELK"),
                                               QStringLiteral("Автор"), QMessageBox::Information);
            },
            [](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Автор"));
                QCOMPARE(box->icon(), QMessageBox::Information);
                box->button(QMessageBox::Ok)->click();
            });
        QVERIFY(opened);
        QCOMPARE(result, int(QMessageBox::Ok));
    }

    void programIcon() {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // Exactly one size is expected, so adding another to the icon fails this test.
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    }

    // A separator is taken over only when it is a single ASCII character; an empty, longer or
    // non-ASCII one falls back to the period.
    void decimalSeparatorFromTheLocale_data() {
        QTest::addColumn<QByteArray>("decimalPoint");
        QTest::addColumn<char>("separator");
        QTest::newRow("period") << QByteArray(".") << '.';
        QTest::newRow("comma") << QByteArray(",") << ',';
        QTest::newRow("empty") << QByteArray("") << '.';
        QTest::newRow("two characters") << QByteArray(",,") << '.';
        QTest::newRow("multi-byte character") << QByteArray("\xD9\xAB") << '.';
        QTest::newRow("single non-ASCII byte") << QByteArray("\xB7") << '.';
    }

    void decimalSeparatorFromTheLocale() {
        QFETCH(QByteArray, decimalPoint);
        QFETCH(char, separator);
        QCOMPARE(DecimalSeparatorFrom(decimalPoint.constData()), separator);
    }

    // A locale change makes the application read the separator again.
    void localeChangeRereadsTheSeparator() {
        const char current = DecimalSeparatorFrom(std::localeconv()->decimal_point);
        // Always differs from current, whatever locale the test runs in. With a period as current,
        // a comma is set first, and the event must bring the period back.
        const char other = current == ',' ? '.' : ',';
        SetDecimalSeparator(other);
        QEvent change(QEvent::LocaleChange);
        // sendEvent returns after the event has been handled, so the separator can be compared
        // straight away.
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(DecimalSeparator(), current);
    }
};

}  // namespace trov

// The Q_OBJECT class is defined in this .cpp file, so its moc output is included below, after the
// class definition.
TROV_APP_TEST_MAIN(trov::ApplicationTest)
#include "ApplicationTest.moc"
