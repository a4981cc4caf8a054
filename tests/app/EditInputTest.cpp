// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of what reaches an operand box on the offscreen platform: a pasted or dropped
// text goes in up to its first line break, typed and programmatic text as they are, and Alt
// with a character key types nothing.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QtTest>

#include "AppTestSupport.h"
#include "Application.h"
#include "Controls.h"
#include "EditInput.h"
#include "Unit1.h"

namespace trov {

// Drives the edit box of a real main window by each input route and compares the text it ends up
// with. Before every data row init opens the window and cleanup closes it afterwards, so the rows
// share form_ but no running state. EditWith puts Edit1 into a known state, the test delivers text
// by key, context menu, drop or input method event, and the last step reads text() back.
// FirstLine, the rule for pasted and dropped text, is also checked on its own without a widget.
// The _data slots supply the rows for the test of the same name.
class EditInputTest : public QObject {
    Q_OBJECT

private:
    test::MainWindow form_;

    // Edit1 holding `text` with the caret at `caret`, nothing selected, and the focus.
    TEdit* EditWith(const QString& text, int caret) {
        TEdit* edit = form_->Edit1;
        edit->setText(text);
        // Comes after setText, which moves the caret to the end of the new text.
        edit->setCursorPosition(caret);
        // The mouse reason matters: a QLineEdit selects all its text when focus arrives by Tab or
        // shortcut. With "15" selected, a paste of "42" would replace it instead of giving "1425".
        edit->setFocus(Qt::MouseFocusReason);
        return edit;
    }

    // Chooses Paste in the edit box's own context menu.
    static void PasteFromContextMenu(TEdit* edit) {
        // The event carries the same point twice, in the box's own coordinates and in screen
        // coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &event);
        QMenu* menu = nullptr;
        // The menu may not be up when sendEvent returns, so this polls, and the condition itself
        // stores the popup in menu. A failure here or below is recorded but returns from this
        // helper alone; the calling test goes on to its comparison.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            // Only the start is compared because Qt may append a tab and the shortcut to the
            // label. The match relies on the untranslated English text.
            if (action->text().startsWith(QStringLiteral("&Paste"))) {
                paste = action;
            }
        }
        QVERIFY(paste);
        paste->trigger();
        // Triggering an action from code does not dismiss its popup. Left open, it would still be
        // the active popup and take the keys that follow.
        menu->close();
    }

private slots:
    // When this check fails, Qt Test skips the test function for that row, so the tests use form_
    // without checking it again.
    void init() { QVERIFY(form_.Open(DecimalSeparator())); }

    void cleanup() { form_.Close(); }

    void firstLine_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("line");
        // The rows spell out the rule: leading line breaks are skipped, then the text runs to the
        // next break or to the end. For "\r\n\r\n42\r\n43" the first four characters go, "42" is
        // kept and the cut falls at the following CR.
        QTest::newRow("LF at the end") << "42\n"
                                       << "42";
        QTest::newRow("CR LF at the end") << "42\r\n"
                                          << "42";
        QTest::newRow("CR alone") << "4\r2"
                                  << "4";
        QTest::newRow("two lines") << "1,5\n2,5\n"
                                   << "1,5";
        QTest::newRow("line break first") << "\n42"
                                          << "42";
        QTest::newRow("empty lines first") << "\r\n\r\n42\r\n43"
                                           << "42";
        QTest::newRow("separator first") << QStringLiteral("\u20287\u20298") << "7";
        // A line holding just a space is not empty, so it counts as the first line and is not
        // skipped.
        QTest::newRow("blank line first") << " \n42"
                                          << " ";
        QTest::newRow("line breaks only") << "\r\n\n"
                                          << "";
        QTest::newRow("Unicode line separator") << QStringLiteral("7\u20288") << "7";
        QTest::newRow("paragraph separator") << QStringLiteral("7\u20298") << "7";
        QTest::newRow("next line") << QStringLiteral("7\u00858") << "7";
        // Blanks around the number are kept; nothing is trimmed.
        QTest::newRow("no line break") << "  42 "
                                       << "  42 ";
        QTest::newRow("tab stays") << "4\t2"
                                   << "4\t2";
        QTest::newRow("empty") << ""
                               << "";
    }

    void firstLine() {
        QFETCH(QString, pasted);
        QFETCH(QString, line);
        QCOMPARE(FirstLine(pasted), line);
    }

    // Every way of pasting from the clipboard: the first line goes in at the caret, or over
    // the selection.
    void pasteTakesTheFirstLine_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("expected");
        // Each case runs once per way of pasting. The box starts as "15" with the caret after the
        // 1, so "42" gives "1425" and "3,5" gives "13,55".
        for (const char* way : {"Ctrl+V", "Shift+Insert", "context menu"}) {
            QTest::addRow("%s, LF", way) << way << "42\n" << false << "1425";
            QTest::addRow("%s, CR LF", way) << way << "42\r\n" << false << "1425";
            QTest::addRow("%s, over the selection", way) << way << "7\n8" << true << "7";
            // Nothing remains to insert here, yet the selected "15" must still be removed, as with
            // any paste over a selection.
            QTest::addRow("%s, line break only, over the selection", way) << way << "\r\n"
                                                                          << true << "";
            QTest::addRow("%s, line break first", way) << way << "\n42" << false << "1425";
            QTest::addRow("%s, empty lines first, over the selection", way)
                << way << "\r\n\r\n7\r\n8" << true << "7";
            QTest::addRow("%s, one line", way) << way << "3,5" << false << "13,55";
        }
    }

    void pasteTakesTheFirstLine() {
        QFETCH(QString, way);
        QFETCH(QString, clipboard);
        QFETCH(bool, selectAll);
        QFETCH(QString, expected);
        // Filled before the paste is started, since all three ways read the clipboard at that
        // moment.
        QGuiApplication::clipboard()->setText(clipboard);
        TEdit* edit = EditWith(QStringLiteral("15"), 1);
        if (selectAll) {
            edit->selectAll();
        }
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            PasteFromContextMenu(edit);
        }
        QCOMPARE(edit->text(), expected);
        // The paste can be taken back.
        edit->undo();
        // One undo has to restore "15" even where the paste replaced the selection, so removing
        // the old text and inserting the new must form a single step.
        QCOMPARE(edit->text(), QStringLiteral("15"));
    }

    // A dropped text goes in up to its first line break, where it was dropped.
    void dropTakesTheFirstLine_data() {
        // Both rows expect the same "42", so there is no column for the result.
        QTest::addColumn<QString>("dropped");
        QTest::newRow("line break after") << "42\r\n43";
        QTest::newRow("line break first") << "\r\n42\r\n43";
    }

    void dropTakesTheFirstLine() {
        QFETCH(QString, dropped);
        TEdit* edit = EditWith(QStringLiteral("15"), 2);
        QMimeData data;
        data.setText(dropped);
        // Four pixels from the right edge lies beyond the two digits, so the drop lands after "15"
        // and gives "1542".
        const QPoint end(edit->width() - 4, edit->height() / 2);
        // A drop is preceded by an enter event, as in a real drag. Both events only point to data,
        // which therefore has to outlive them.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        QCOMPARE(edit->text(), QStringLiteral("1542"));
    }

    // Text set by the program, and text an input method commits, stay as they are.
    void typedAndProgrammaticTextUntouched() {
        TEdit* edit = EditWith(QString(), 0);
        edit->setText(QStringLiteral("1\n2"));
        // The same text pasted would leave "1"; here the line break must survive.
        QCOMPARE(edit->text(), QStringLiteral("1\n2"));
        edit->clear();
        // Without preedit text the event does nothing but commit its string.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("3\n4"));
        QCoreApplication::sendEvent(edit, &commit);
        QCOMPARE(edit->text(), QStringLiteral("3\n4"));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("5,6"));
        QCOMPARE(edit->text(), QStringLiteral("5,6"));
    }

    // Alt or Alt+Shift with a character key types nothing; the same keys without Alt, and
    // AltGr (Ctrl+Alt on Windows), type as before.
    void altWithACharacterTypesNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Keys and modifiers travel as int columns and are cast back in the test.
        const int alt = Qt::AltModifier;
        const int altShift = Qt::AltModifier | Qt::ShiftModifier;
        // The box starts as "0" with the caret at the end, so an expected "0" means nothing was
        // typed and "0f" means the character went in.
        QTest::newRow("Alt+F") << int(Qt::Key_F) << alt << "f"
                               << "0";
        QTest::newRow("Alt+Shift+F") << int(Qt::Key_F) << altShift << "F"
                                     << "0";
        // The code of a key without a named constant is the Unicode value of its capital letter,
        // here U+0424.
        QTest::newRow("Alt+Ф") << int(Qt::Key(0x0424)) << alt << "ф"
                               << "0";
        QTest::newRow("Alt+1") << int(Qt::Key_1) << alt << "1"
                               << "0";
        QTest::newRow("Alt+space") << int(Qt::Key_Space) << alt << " "
                                   << "0";
        QTest::newRow("Alt+Shift+comma") << int(Qt::Key_Less) << altShift << "<"
                                         << "0";
        QTest::newRow("keypad Alt+5")
            << int(Qt::Key_5) << int(Qt::AltModifier | Qt::KeypadModifier) << "5"
            << "0";
        QTest::newRow("F") << int(Qt::Key_F) << int(Qt::NoModifier) << "f"
                           << "0f";
        QTest::newRow("Shift+F") << int(Qt::Key_F) << int(Qt::ShiftModifier) << "F"
                                 << "0F";
        QTest::newRow("Ф") << int(Qt::Key(0x0424)) << int(Qt::NoModifier) << "ф"
                           << "0ф";
        // Adding Ctrl to Alt turns the result round: the character is typed, so a check for Alt
        // alone must leave this combination out.
        QTest::newRow("AltGr as Ctrl+Alt")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::AltModifier) << "@"
            << "0@";
    }

    void altWithACharacterTypesNothing() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TEdit* edit = EditWith(QStringLiteral("0"), 1);
        // The text is passed explicitly because the key code alone would yield neither "ф" nor the
        // "@" on the Q key.
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edit->text(), expected);
        // The blocked key must not move the focus away either, for instance to the menu bar.
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    // Alt alone still takes the keys to the menu bar from an edit box; a chord of Alt and a
    // character does not.
    void altAloneStillReachesTheMenuBar() {
        TEdit* edit = EditWith(QStringLiteral("0"), 1);
        QWindow* window = form_->windowHandle();
        // Sent to the window, not to the box, as a real key press would be. No other key comes
        // before the release, which is what makes it Alt alone.
        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        QCOMPARE(form_->MainMenu1->activeAction(), form_->N1->menuAction());
        QTest::keyClick(window, Qt::Key_Escape);
        // The second half needs the focus back in the box, and it may return with a delay, hence
        // the retry.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        // This key between press and release of Alt makes a chord, so the release below must leave
        // the menu bar inactive.
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_F, QStringLiteral("f"), Qt::AltModifier);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(!form_->MainMenu1->activeAction());
        QCOMPARE(edit->text(), QStringLiteral("0"));
    }
};

}  // namespace trov

// Q_OBJECT in a .cpp file needs the moc output included after the class, as done below.
TROV_APP_TEST_MAIN(trov::EditInputTest)
#include "EditInputTest.moc"
