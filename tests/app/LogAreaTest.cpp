// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of the log area's text: appended lines and typed text come out byte for byte, every
// line break as CR LF.
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "AppTestSupport.h"
#include "LogArea.h"

namespace trov {

class LogAreaTest : public QObject {
    Q_OBJECT

private slots:
    void appendedLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"a"} << "a\r\n";
        QTest::newRow("empty line") << QStringList{""} << "\r\n";
        QTest::newRow("blanks kept") << QStringList{QStringLiteral("число A= 2"), "B=3 "}
                                     << QStringLiteral("число A= 2\r\nB=3 \r\n");
        QTest::newRow("no-break space and tab kept")
            << QStringList{QStringLiteral("1\u00A0000\t2")} << QStringLiteral("1\u00A0000\t2\r\n");
        QTest::newRow("lines longer than the box are not broken")
            << QStringList{QString(300, QLatin1Char('x'))}
            << QString(300, QLatin1Char('x')) + "\r\n";
    }

    void appendedLines() {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        TLogArea log;
        log.resize(393, 121);
        log.AppendLine(QStringLiteral("replaced by the clear"));
        log.Clear();
        for (const QString& line : lines) {
            log.AppendLine(line);
        }
        QCOMPARE(log.Text(), text);
    }

    // What the user types stays as typed; Enter and Shift+Enter both break the line with CR LF.
    void typedText_data() {
        QTest::addColumn<QList<int>>("keys");  // at the very end; 0 types "x", -key is Shift+key
        QTest::addColumn<QString>("text");
        QTest::newRow("a word after the lines") << QList<int>{0} << "a\r\nb\r\nx";
        QTest::newRow("Enter") << QList<int>{0, Qt::Key_Return, 0} << "a\r\nb\r\nx\r\nx";
        QTest::newRow("Shift+Enter") << QList<int>{0, -Qt::Key_Return, 0} << "a\r\nb\r\nx\r\nx";
        QTest::newRow("final break removed") << QList<int>{Qt::Key_Backspace} << "a\r\nb";
        QTest::newRow("all removed") << QList<int>{Qt::Key_Backspace, Qt::Key_Backspace,
                                                   Qt::Key_Backspace, Qt::Key_Backspace}
                                     << "";
    }

    void typedText() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        TLogArea log;
        log.AppendLine(QStringLiteral("a"));
        log.AppendLine(QStringLiteral("b"));
        log.show();
        QVERIFY(QTest::qWaitForWindowActive(&log));
        log.moveCursor(QTextCursor::End);
        for (int key : keys) {
            if (key == 0) {
                QTest::keyClicks(&log, QStringLiteral("x"));
            } else if (key < 0) {
                QTest::keyClick(&log, static_cast<Qt::Key>(-key), Qt::ShiftModifier);
            } else {
                QTest::keyClick(&log, static_cast<Qt::Key>(key));
            }
        }
        QCOMPARE(log.Text(), text);
    }

    // Undo (Ctrl+Z) takes back what the user typed since the program last wrote the log, and
    // no more: never part of a line the program wrote. Redo (Ctrl+Shift+Z) brings the typing
    // back.
    void undoReachesOnlyOverTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("undos");
        QTest::addColumn<QString>("text");
        const QString written = QStringLiteral("a\r\nb\r\n");
        QTest::newRow("nothing typed") << QString() << 6 << written;
        QTest::newRow("typing undone") << QStringLiteral("xy") << 6 << written;
        QTest::newRow("typing with a line break undone") << QStringLiteral("x\ny") << 8 << written;
    }

    void undoReachesOnlyOverTyping() {
        QFETCH(QString, typed);
        QFETCH(int, undos);
        QFETCH(QString, text);
        TLogArea log;
        log.AppendLine(QStringLiteral("before the clear"));
        log.Clear();
        log.AppendLine(QStringLiteral("a"));
        log.AppendLine(QStringLiteral("b"));
        log.show();
        QVERIFY(QTest::qWaitForWindowActive(&log));
        log.moveCursor(QTextCursor::End);
        const QStringList parts = typed.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(&log, Qt::Key_Return);
            }
            QTest::keyClicks(&log, parts[i]);
        }
        const QString withTyping = log.Text();
        for (int i = 0; i < undos; ++i) {
            QTest::keyClick(&log, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(log.Text(), text);
        for (int i = 0; i < undos; ++i) {
            QTest::keyClick(&log, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(log.Text(), withTyping);
    }

    // Outside its parent, as below the client area, a long line is kept but not laid out; once
    // the area shows on screen it is laid out with word wrap, and the text is the same.
    void unseenAreaIsLaidOutOnceSeen() {
        QWidget client;
        client.setFixedSize(410, 144);
        auto* log = new TLogArea(&client);
        log->setGeometry(8, 152, 393, 121);
        client.show();
        QVERIFY(QTest::qWaitForWindowExposed(&client));
        const QString line = QString(2000, QLatin1Char('w')) + QStringLiteral(" слово ") +
                             QString(50, QLatin1Char('x'));
        log->AppendLine(line);
        log->moveCursor(QTextCursor::End);
        QTest::keyClicks(log, QStringLiteral("z"));  // typed unseen, too
        const QTextBlock block = log->document()->firstBlock();
        QCOMPARE(block.layout()->lineCount(), 0);

        log->move(8, 8);
        client.setFixedSize(410, 300);
        QTRY_VERIFY(!log->viewport()->visibleRegion().isEmpty());
        log->grab();
        QVERIFY(block.layout()->lineCount() > 5);
        QCOMPARE(log->Text(), line + QStringLiteral("\r\nz"));
        log->moveCursor(QTextCursor::End);
        QTest::keyClick(log, Qt::Key_Up);
        QVERIFY(log->textCursor().position() < line.size());
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::LogAreaTest)
#include "LogAreaTest.moc"
