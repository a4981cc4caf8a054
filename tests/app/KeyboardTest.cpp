// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of the main window's keyboard handling on the offscreen platform. Keys go to
// the window as the window system delivers them, so the focused control gets them.
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "AppTestSupport.h"
#include "Application.h"
#include "Controls.h"
#include "LogArea.h"
#include "Unit1.h"
#include "Unit2.h"

namespace trov {

// Drives the main window by key presses alone or nearly so, then reads back which control has the
// focus, what is selected and which buttons reported a click. QtTest runs init() and cleanup()
// around each test function and each data row, so a row starts from an opened window with the
// focus in Edit1. The _data functions supply the rows, and controls are named there by object
// name, which Control() resolves and FocusName() reports. A step that moves the focus decides who
// receives the next Press(), so the order of steps within a test matters.
class KeyboardTest : public QObject {
    Q_OBJECT

private:
    // Opened by init() and closed by cleanup(). The helpers below dereference it, so they must run
    // between those two.
    test::MainWindow form_;

    // Sends a press and a release to the native window, leaving Qt to choose the receiving widget.
    // Calls that hand QTest a widget choose the receiver themselves, so they can't show where the
    // focus is.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form_->windowHandle(), key, modifiers);
    }

    // Searches the window's whole object tree. An unknown name gives null, and the callers use the
    // result unchecked, so names in data rows must match the object names exactly.
    QWidget* Control(const QString& name) const { return form_->findChild<QWidget*>(name); }

    // Returns a placeholder when nothing has the focus, so a lost focus shows up as a readable
    // mismatch in QCOMPARE and not as a null dereference.
    QString FocusName() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    // Counts the presses of every command button.
    struct ButtonSpies {
        // A spy counts from the moment it is connected, so create this after the window is open
        // and before the keys under test.
        explicit ButtonSpies(const TForm1& form)
            : spies{std::make_shared<QSignalSpy>(form.Button1, &QPushButton::clicked),
                    std::make_shared<QSignalSpy>(form.Button2, &QPushButton::clicked),
                    std::make_shared<QSignalSpy>(form.Button4, &QPushButton::clicked),
                    std::make_shared<QSignalSpy>(form.Button5, &QPushButton::clicked)} {}
        // Adds up the four counts, so a single comparison with 0 shows that none of these buttons
        // was clicked.
        qsizetype Total() const {
            qsizetype total = 0;
            for (const auto& spy : spies) {
                total += spy->count();
            }
            return total;
        }
        // QSignalSpy is a QObject and can't be copied, while a vector filled from an initializer
        // list copies its elements; shared pointers make that possible.
        std::vector<std::shared_ptr<QSignalSpy>> spies;
    };

private slots:
    // When opening fails, the failed check makes QtTest skip the test function, so no test works
    // on a window that isn't there.
    void init() { QVERIFY(form_.Open(DecimalSeparator())); }

    void cleanup() { form_.Close(); }

    void startsInEdit1WithItsTextSelected() {
        QCOMPARE(FocusName(), QStringLiteral("Edit1"));
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
        // Typing replaces the "0".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
        // Were the "0" not selected, the typed digits would join it, for example as "042" with the
        // caret at the end.
        QCOMPARE(form_->Edit1->text(), QStringLiteral("42"));
    }

    void tabCycle_data() {
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QStringList>("visited");
        // Both lists end with Edit1, where the focus starts, so seven presses make one full round.
        // The group boxes are absent because Tab passes them by, although the arrow keys stop
        // there.
        const QStringList forward{"Edit2", "Button1", "Button4", "Button5",
                                  "Memo1", "Button2", "Edit1"};
        QTest::newRow("Tab") << false << forward;
        QStringList backward{"Button2", "Memo1", "Button5", "Button4", "Button1", "Edit2", "Edit1"};
        QTest::newRow("Shift+Tab") << true << backward;
    }

    // Each press continues from the control reached by the one before. QCOMPARE returns on a
    // mismatch, so the first wrong stop ends the row.
    void tabCycle() {
        QFETCH(bool, backward);
        QFETCH(QStringList, visited);
        for (const QString& expected : visited) {
            if (backward) {
                // Qt reports Shift+Tab as Key_Backtab with Shift held, not as Key_Tab.
                Press(Qt::Key_Backtab, Qt::ShiftModifier);
            } else {
                Press(Qt::Key_Tab);
            }
            QCOMPARE(FocusName(), expected);
        }
    }

    // Arrow keys on push buttons and group boxes move through the full order, group boxes
    // included, wrapping around; the edit boxes and the log area keep them for the caret.
    void arrowKeys_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // The key goes in as an int because the column is declared as int, and QFETCH needs
        // exactly the declared type.
        auto row = [](const char* name, const char* from, Qt::Key key, const char* to) {
            QTest::newRow(name) << QString::fromLatin1(from) << int(key) << QString::fromLatin1(to);
        };
        row("Down on Button1 reaches GroupBox1", "Button1", Qt::Key_Down, "GroupBox1");
        row("Down on GroupBox1 reaches GroupBox2", "GroupBox1", Qt::Key_Down, "GroupBox2");
        row("Down on GroupBox2 reaches Button4", "GroupBox2", Qt::Key_Down, "Button4");
        row("Right on Button4 reaches Button5", "Button4", Qt::Key_Right, "Button5");
        row("Right on Button5 reaches Memo1", "Button5", Qt::Key_Right, "Memo1");
        row("Down on Button2 wraps to Edit1", "Button2", Qt::Key_Down, "Edit1");
        row("Up on Button1 goes back to Edit2", "Button1", Qt::Key_Up, "Edit2");
        row("Left on GroupBox1 goes back to Button1", "GroupBox1", Qt::Key_Left, "Button1");
        row("Up on GroupBox2 goes back to GroupBox1", "GroupBox2", Qt::Key_Up, "GroupBox1");
        row("Left on Button4 goes back to GroupBox2", "Button4", Qt::Key_Left, "GroupBox2");
        row("Up on Button2 goes back to Memo1", "Button2", Qt::Key_Up, "Memo1");
        // In the next three rows start and goal are the same, so they pass when the key leaves the
        // focus alone.
        row("Down in Edit1 stays", "Edit1", Qt::Key_Down, "Edit1");
        row("Right in Edit2 stays", "Edit2", Qt::Key_Right, "Edit2");
        row("Up in Memo1 stays", "Memo1", Qt::Key_Up, "Memo1");
        // From GroupBox1, Down goes to GroupBox2 but Tab goes to Button4: Tab skips the second
        // group box even when it starts on the first.
        row("Tab on GroupBox1 goes on to Button4", "GroupBox1", Qt::Key_Tab, "Button4");
        row("Tab on GroupBox2 goes on to Button4", "GroupBox2", Qt::Key_Tab, "Button4");
        row("Shift+Tab on GroupBox1 goes back to Button1", "GroupBox1", Qt::Key_Backtab, "Button1");
    }

    void arrowKeys() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Control(from)->setFocus(Qt::OtherFocusReason);
        // Confirms the starting point first. Otherwise a control that refused the focus would look
        // like a key that went wrong, or let a "stays" row pass for the wrong reason.
        QCOMPARE(FocusName(), from);
        // The rows have no modifier column; Backtab is the one key among them that needs Shift.
        const auto modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
        Press(static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(FocusName(), to);
    }

    void arrowIntoAnEditBoxSelectsItsText() {
        form_->Edit1->setText(QStringLiteral("12,5"));
        // Clears any selection beforehand, so the one found at the end must come from the arrow
        // key. Button2 is last in the order, so Right wraps around to Edit1.
        form_->Edit1->deselect();
        form_->Button2->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Right);
        QCOMPARE(FocusName(), QStringLiteral("Edit1"));
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("12,5"));
    }

    void tabIntoAnEditBoxSelectsItsText_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("edit");
        QTest::newRow("Tab into Edit2") << "Edit1" << false << "Edit2";
        QTest::newRow("Tab around into Edit1") << "Button2" << false << "Edit1";
        QTest::newRow("Shift+Tab into Edit1") << "Edit2" << true << "Edit1";
        QTest::newRow("Shift+Tab into Edit2") << "Button1" << true << "Edit2";
    }

    void tabIntoAnEditBoxSelectsItsText() {
        QFETCH(QString, from);
        QFETCH(bool, backward);
        QFETCH(QString, edit);
        auto* target = form_->findChild<TEdit*>(edit);
        target->setText(QStringLiteral("abc"));
        target->deselect();
        // Moves the focus off the target before the key is sent. This matters for the Edit1 rows,
        // since Edit1 already has the focus when the window opens.
        Control(from)->setFocus(Qt::OtherFocusReason);
        if (backward) {
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            Press(Qt::Key_Tab);
        }
        QCOMPARE(FocusName(), edit);
        QCOMPARE(target->selectedText(), QStringLiteral("abc"));
    }

    // A group box with the focus looks exactly as without it.
    void groupBoxShowsNoFocusMark() {
        form_->Button1->setFocus(Qt::OtherFocusReason);
        // The reference picture is taken while Button1 has the focus. GroupBox2 then gets the
        // focus through the Down key, as a user would bring it there, and the two pictures must
        // match in every pixel.
        const QImage without = form_->GroupBox2->grab().toImage();
        form_->GroupBox1->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("GroupBox2"));
        QCOMPARE(form_->GroupBox2->grab().toImage(), without);
    }

    void clickInAnEditBoxPlacesTheCaret() {
        form_->Edit2->setText(QStringLiteral("12345"));
        QTest::mouseClick(form_->Edit2, Qt::LeftButton, {}, QPoint(2, 10));
        QCOMPARE(FocusName(), QStringLiteral("Edit2"));
        QVERIFY(!form_->Edit2->hasSelectedText());
        // setText leaves the caret behind the last digit, at 5. A click 2 pixels from the left
        // edge lands before the first digit, so 0 shows that the click moved the caret.
        QCOMPARE(form_->Edit2->cursorPosition(), 0);
    }

    void groupBoxIgnoresOtherKeys() {
        ButtonSpies spies(*form_);
        form_->GroupBox1->setFocus(Qt::OtherFocusReason);
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_A, Qt::Key_Escape}) {
            Press(key);
            QCOMPARE(FocusName(), QStringLiteral("GroupBox1"));
        }
        QCOMPARE(spies.Total(), 0);
        // Key_A must not find its way into an edit box either, so Edit1 still holds its initial
        // "0".
        QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
    }

    // Enter, keypad Enter or Space on the focused button presses it, once.
    void keyPressesFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Modifiers travel as an int, like the key, and are turned back into flags by the test.
        // The keypad row needs them: Qt gives that key its own code, Key_Enter, along with
        // KeypadModifier.
        QTest::addColumn<int>("modifiers");
        const struct {
            const char* button;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } rows[] = {
            {"Button1", Qt::Key_Return, Qt::NoModifier},
            {"Button1", Qt::Key_Enter, Qt::KeypadModifier},
            {"Button1", Qt::Key_Space, Qt::NoModifier},
            {"Button2", Qt::Key_Return, Qt::NoModifier},
            {"Button2", Qt::Key_Space, Qt::NoModifier},
            {"Button4", Qt::Key_Return, Qt::NoModifier},
            {"Button4", Qt::Key_Space, Qt::NoModifier},
        };
        for (const auto& row : rows) {
            // Builds the row name from button and key, such as "Button1 keypad Enter", which keeps
            // the names distinct.
            const QString name = QStringLiteral("%1 %2").arg(
                QString::fromLatin1(row.button),
                row.key == Qt::Key_Space ? "Space"
                                         : (row.key == Qt::Key_Enter ? "keypad Enter" : "Enter"));
            QTest::newRow(qPrintable(name))
                << QString::fromLatin1(row.button) << int(row.key) << int(row.modifiers);
        }
    }

    void keyPressesFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        test::BoxRecorder boxes;
        // Valid operands, so that a command started by the button has numbers to work with.
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("3"));
        auto* pushButton = form_->findChild<QPushButton*>(button);
        QSignalSpy clicked(pushButton, &QPushButton::clicked);
        pushButton->setFocus(Qt::TabFocusReason);
        Press(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), 1);
    }

    void enterOnCalculateCalculates() {
        test::BoxRecorder boxes;
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("3"));
        form_->Button1->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        // The row test above checks the click signal; this one checks its effect, 2 + 3 = 5 in the
        // label, with no message box raised.
        QCOMPARE(form_->Label1->text(), QStringLiteral("5 - сумма"));
        QCOMPARE(boxes.boxes.size(), size_t{0});
    }

    // Enter in an edit box and Esc anywhere press no button.
    void enterAndEscPressNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return);
        QTest::newRow("Enter in Edit2") << "Edit2" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in Edit1") << "Edit1" << int(Qt::Key_Enter);
        QTest::newRow("Esc in Edit1") << "Edit1" << int(Qt::Key_Escape);
        QTest::newRow("Esc on Button1") << "Button1" << int(Qt::Key_Escape);
        QTest::newRow("Esc on Button4") << "Button4" << int(Qt::Key_Escape);
        QTest::newRow("Esc in Memo1") << "Memo1" << int(Qt::Key_Escape);
    }

    void enterAndEscPressNothing() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        ButtonSpies spies(*form_);
        test::BoxRecorder boxes;
        Control(focus)->setFocus(Qt::TabFocusReason);
        Press(static_cast<Qt::Key>(key));
        QCOMPARE(spies.Total(), 0);
        // Esc must not close the window, as it would a dialog.
        QVERIFY(form_->isVisible());
        QCOMPARE(FocusName(), focus);
        QCOMPARE(boxes.boxes.size(), size_t{0});
    }

    // Alt or F10 takes the keys to the menu bar, and Esc, the same key again or a command
    // chosen there brings them back: the focused edit box keeps its text, its selection and its
    // caret through it, as it does when a menu is opened with the mouse. So typing after the
    // About window opened from the keyboard replaces the selected "0".
    void editBoxKeepsItsSelectionThroughTheMenuBar_data() {
        QTest::addColumn<QList<int>>("keys");  // the way into the menu bar and back out
        QTest::addColumn<bool>("about");       // the last key opens the About window
        QTest::newRow("Alt, Esc") << QList<int>{Qt::Key_Alt, Qt::Key_Escape} << false;
        QTest::newRow("F10, Esc") << QList<int>{Qt::Key_F10, Qt::Key_Escape} << false;
        QTest::newRow("F10, F10") << QList<int>{Qt::Key_F10, Qt::Key_F10} << false;
        QTest::newRow("Alt, Alt") << QList<int>{Qt::Key_Alt, Qt::Key_Alt} << false;
        // Down opens a menu, so it takes two Esc presses to get out: one closes the menu, the next
        // leaves the menu bar.
        QTest::newRow("F10, menu opened, Esc, Esc")
            << QList<int>{Qt::Key_F10, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape} << false;
        QTest::newRow("About from the keyboard")
            << QList<int>{Qt::Key_F10, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return} << true;
    }

    void editBoxKeepsItsSelectionThroughTheMenuBar() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, about);
        // A local object tied to the main window must be gone before that window is. It is
        // destroyed when this function returns, ahead of cleanup().
        TForm2 aboutWindow(form_.get());
        form_->SetAboutWindow(&aboutWindow);
        const struct {
            QLineEdit* edit;
            int start;
            // With "12345", start 1 and length 2 select "23" with the caret at 3; start 3 and
            // length -2 select the same "23" with the caret at 1. The pair shows whether the
            // direction of the selection survives, not just its text.
            int length;  // negative: the caret stands at the start of the selection
        } cases[] = {{form_->Edit1, 0, 1}, {form_->Edit2, 1, 2}, {form_->Edit2, 3, -2}};
        for (const auto& c : cases) {
            c.edit->setText(QStringLiteral("12345"));
            c.edit->setFocus(Qt::MouseFocusReason);
            c.edit->setSelection(c.start, c.length);
            // Caret and selection are recorded before the keys, because the way through the menu
            // bar must restore exactly these.
            const int caret = c.edit->cursorPosition();
            const QString selected = c.edit->selectedText();
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const auto key = static_cast<Qt::Key>(keys[i]);
                if (about && i + 1 == keys.size()) {
                    // The last key opens a modal window, and Press() doesn't return until it
                    // closes. The second callable therefore has to close it from inside, here with
                    // Return.
                    QVERIFY(test::WithModal([&] { Press(key); },
                                            [](QWidget* modal) {
                                                QTest::keyClick(modal->windowHandle(),
                                                                Qt::Key_Return);
                                            }));
                } else if (key == Qt::Key_Alt) {
                    // Press and release are sent apart because their modifiers differ: Alt counts
                    // as held during the press and no longer at the release.
                    QTest::keyPress(form_->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
                    QTest::keyRelease(form_->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
                } else {
                    Press(key);
                }
            }
            // The focus may come back only after further events are processed, so this check
            // retries; the checks after it rely on the focus having returned.
            QTRY_COMPARE(QApplication::focusWidget(), c.edit);
            QVERIFY(!form_->MainMenu1->activeAction());
            QCOMPARE(c.edit->text(), QStringLiteral("12345"));
            QCOMPARE(c.edit->selectedText(), selected);
            QCOMPARE(c.edit->cursorPosition(), caret);
        }
        // Typing replaces what stayed selected.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-5"));
        // The last case left "23" selected in Edit2, so "-5" goes between "1" and "45" and gives
        // "1-545".
        QCOMPARE(form_->Edit2->text(), QStringLiteral("1-545"));
    }

    // Undo in the log area takes back the user's own typing only: never half of a line that
    // the program wrote, so "Сохранить" never writes a log the program did not produce.
    void undoInTheLogAreaKeepsTheProgramsLines() {
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("3"));
        test::Click(form_->Button1);
        // Taken after the calculation has written its lines and before any typing, so this is the
        // state that undo must stop at.
        const QString written = form_->Memo1->Text();
        form_->Button5->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("Memo1"));
        QTest::keyClick(form_->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        // Far more undos than the two typed characters need; the surplus would eat into the
        // program's lines if undo could reach them.
        for (int i = 0; i < 20; ++i) {
            Press(Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(form_->Memo1->Text(), written);
    }

    // Tab from "Сохранить" reaches the unseen log area; typing there changes the result log.
    void typingIntoTheLogArea() {
        form_->Button5->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("Memo1"));
        const QString before = form_->Memo1->Text();
        // Ctrl+End puts the caret behind the last line, so the expected text is simply the old log
        // with the typing appended.
        QTest::keyClick(form_->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        Press(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
        QCOMPARE(form_->Memo1->Text(), before + QStringLiteral("ab\r\nc"));
        // Tab must leave the log area for Button2 and not be typed into the text as a tab
        // character.
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("Button2"));
    }
};

}  // namespace trov

// The class is declared with Q_OBJECT in a .cpp file, so the generated .moc must be included here.
// It holds the meta-object through which QtTest finds the private slots to run.
TROV_APP_TEST_MAIN(trov::KeyboardTest)
#include "KeyboardTest.moc"
