// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Long texts through the main window: pasted operands are never cut, a rejected one is quoted
// whole, and the error box shows a message of any length by its start and end with the whole
// message under its details.
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "AppTestSupport.h"
#include "Application.h"
#include "Controls.h"
#include "LogArea.h"
#include "MessageBox.h"
#include "Unit1.h"

namespace trov {

class LongTextTest : public QObject {
    Q_OBJECT

private:
    test::MainWindow form_;

    // Pastes `text` over the whole content of `edit`, as the user does with Ctrl+A, Ctrl+V.
    static void Paste(TEdit* edit, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void init() { QVERIFY(form_.Open(',')); }

    void cleanup() { form_.Close(); }

    // Longer than the 32,767 characters that an edit box takes by default.
    void longOperandIsReadWhole_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("sum");
        QTest::newRow("40,000 zeros and 2") << QString(40'000, u'0') + u'2' << "5 - сумма";
        QTest::newRow("1,000,000 zeros and 1") << QString(1'000'000, u'0') + u'1' << "4 - сумма";
        QTest::newRow("2 and 40,000 blanks") << u'2' + QString(40'000, u' ') << "5 - сумма";
    }

    void longOperandIsReadWhole() {
        QFETCH(QString, a);
        QFETCH(QString, sum);
        test::BoxRecorder boxes;
        Paste(form_->Edit1, a);
        QCOMPARE(form_->Edit1->text(), a);
        form_->Edit2->setText(QStringLiteral("3"));
        test::Click(form_->Button1);
        QCOMPARE(boxes.boxes.size(), 0u);
        QCOMPARE(form_->Label1->text(), sum);
        QVERIFY(form_->Memo1->Text().startsWith(QStringLiteral("число A=") + a + "\r\n"));
    }

    // Cut at 32,767 characters, this text would read as 1.
    void longRejectedOperandIsQuotedWhole() {
        const QString a = u'1' + QString(40'000, u' ') + u'x';
        test::BoxRecorder boxes;
        const QString logBefore = form_->Memo1->Text();
        Paste(form_->Edit1, a);
        test::Click(form_->Button1);
        QCOMPARE(boxes.boxes.size(), 1u);
        QCOMPARE(boxes.boxes[0].text, u'\'' + a + "' is not a valid floating point value.");
        QCOMPARE(form_->Label1->text(), QStringLiteral("сумма"));
        QCOMPARE(form_->Memo1->Text(), logBefore);
    }

    // The keys of editing, with the focus in a box that holds a megabyte: each does what it does
    // in a short text, and undo takes the text back step by step.
    void editingKeysInAMegabyteBox() {
        const QString a = QString(1'000'000, u'0') + u'1';
        TEdit* edit = form_->Edit1;
        Paste(edit, a);
        QCOMPARE(edit->text(), a);
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
        QTest::keyClick(edit, Qt::Key_5, Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_End);
        QCOMPARE(edit->cursorPosition(), a.size() + 1);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), u'5' + a.chopped(1));
        QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(edit->selectedText().size(), a.size());
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), u'5' + a);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), a);
    }

    // An edit box shows numbers and Russian text pixel for pixel as a box in the window font
    // does, although it lays them out more cheaply.
    void editBoxShowsTextAsTheWindowFont_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << "1234567890";
        QTest::newRow("number with exponent") << "-1,18973149535723177E+4932";
        QTest::newRow("Russian") << "Проверка ТАК, частное";
        QTest::newRow("rejected text") << "12 345x";
    }

    void editBoxShowsTextAsTheWindowFont() {
        QFETCH(QString, text);
        const std::unique_ptr<TEdit> edit(NewEdit(nullptr, "edit", QRect(0, 0, 240, 21)));
        QLineEdit plain;
        plain.setFont(WindowFont());
        plain.setPalette(edit->palette());
        plain.resize(edit->size());
        for (QLineEdit* box : {static_cast<QLineEdit*>(edit.get()), &plain}) {
            box->setText(text);
            box->setCursorPosition(0);
        }
        QCOMPARE(edit->grab().toImage(), plain.grab().toImage());
    }

    void shownTextOfMessages_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString limit(kWholeMessageLimit, u'a');
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("up to the limit, whole, its long word broken")
            << limit
            << QString(60, u'a') + '\n' + QString(60, u'a') + '\n' + QString(60, u'a') + '\n' +
                   QString(60, u'a') + '\n' + QString(60, u'a') + '\n' + QString(60, u'a') + '\n' +
                   QString(40, u'a');
        QTest::newRow("words of up to 60 characters as they stand")
            << QString(60, u'a') + ' ' + QString(60, u'b') + "\n'" + QString(58, u'c') + "' x"
            << QString(60, u'a') + ' ' + QString(60, u'b') + "\n'" + QString(58, u'c') + "' x";
        QTest::newRow("a long quoted word broken, the rest as it stands")
            << "'" + QString(100, u'7') + "' is not a valid floating point value."
            << "'" + QString(59, u'7') + '\n' + QString(41, u'7') +
                   "' is not a valid floating point value.";
        QTest::newRow("one past the limit")
            << limit + u'b'
            << QString(60, u'a') + '\n' + QString(60, u'a') + '\n' + QString(60, u'a') + '\n' +
                   QString(60, u'a') + "\n\u2026\n" + QString(60, u'a') + '\n' + QString(59, u'a') +
                   'b';
        QTest::newRow("line breaks of the message kept")
            << QString(200, u'a') + '\n' + QString(300, u'b')
            << QString(60, u'a') + '\n' + QString(60, u'a') + '\n' + QString(60, u'a') + '\n' +
                   QString(20, u'a') + '\n' + QString(39, u'b') + "\n\u2026\n" + QString(60, u'b') +
                   '\n' + QString(60, u'b');
    }

    void shownTextOfMessages() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ShownMessageText(message), shown);
    }

    // The real error box for a rejected operand of 300 characters in one word: the box stays
    // on the screen and its text shows every character of the message, nothing cut off.
    void errorBoxOfALongOneWordOperand() {
        form_->Edit1->setText(QString(300, u'7') + u'x');
        QString whole;
        {
            test::BoxRecorder boxes;
            test::Click(form_->Button1);
            QCOMPARE(boxes.boxes.size(), 1u);
            whole = boxes.boxes.front().text;
        }
        QVERIFY(whole.endsWith(QStringLiteral("x' is not a valid floating point value.")));
        QString shown;
        const bool opened = test::WithModal(
            [&] { ApplicationMessageBox(whole, form_->windowTitle(), QMessageBox::Critical); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                shown = label->text();
                const QRect screen = box->screen()->availableGeometry();
                QVERIFY(box->frameGeometry().width() <= screen.width());
                QVERIFY(box->frameGeometry().height() <= screen.height());
                // All of the text fits in the label as laid out: nothing stands past its edge.
                QVERIFY2(label->minimumSizeHint().width() <= label->width(),
                         qPrintable(QStringLiteral("%1 > %2")
                                        .arg(label->minimumSizeHint().width())
                                        .arg(label->width())));
                QVERIFY(label->heightForWidth(label->width()) <= label->height());
                box->accept();
            });
        QVERIFY(opened);
        QCOMPARE(QString(shown).remove(u'\n'), whole);
    }

    // No cut parts a pair of surrogates, wherever the pairs fall.
    void shownTextKeepsSurrogatePairs() {
        for (const QString& prefix : {QString(), QStringLiteral("a")}) {
            const QString message = prefix + QString(1000, u'x').replace(u'x', QStringLiteral("😀"));
            const QString shown = ShownMessageText(message);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const QChar c = shown.at(i);
                if (c.isHighSurrogate()) {
                    QVERIFY2(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate(),
                             qPrintable(QString::number(i)));
                } else if (c.isLowSurrogate()) {
                    QVERIFY2(i > 0 && shown.at(i - 1).isHighSurrogate(),
                             qPrintable(QString::number(i)));
                }
            }
        }
    }

    // The real box for a megabyte message: a bounded excerpt that keeps the full stop of the
    // error box in sight, and the whole text, full stop included, under the details.
    void errorBoxOfAMegabyteMessage() {
        const QString message =
            u'\'' + QString(1'000'000, u'7') + u'x' + "' is not a valid floating point value";
        const QString whole = ErrorBoxText(message);
        QVERIFY(whole.endsWith(QStringLiteral("value.")));
        QString shown;
        QString details;
        const bool opened = test::WithModal(
            [&] { ApplicationMessageBox(whole, form_->windowTitle(), QMessageBox::Critical); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                shown = box->text();
                details = box->detailedText();
                QCOMPARE(box->windowTitle(), QStringLiteral("TROV v1.0 by YELK"));
                QCOMPARE(box->icon(), QMessageBox::Critical);
                QVERIFY(box->width() <= box->screen()->availableGeometry().width());
                QVERIFY(box->height() <= box->screen()->availableGeometry().height());
                box->accept();
            });
        QVERIFY(opened);
        QVERIFY(shown.size() < 1000);
        QVERIFY(shown.startsWith(QStringLiteral("'777")));
        QVERIFY(shown.endsWith(QStringLiteral("floating point value.")));
        QCOMPARE(details, whole);
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::LongTextTest)
#include "LongTextTest.moc"
