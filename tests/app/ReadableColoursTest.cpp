// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of the contrast measure and of the choice of readable text and link colours.
#include <QColor>
#include <QtTest>

#include "ReadableColours.h"

namespace trov {

// Checks the colour helpers in data-driven pairs: a function ending in _data fills a table, and Qt
// Test runs the function of the same name once per row. ContrastRatio is tested first against
// fixed numbers, because the link test later uses it to measure what LinkColourOn returns. That
// test also takes its light or dark branch from IsDarkBackground, so an error in either helper can
// show up there too.
class ReadableColoursTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("expected");
        // Expected values follow the WCAG ratio, (lighter luminance + 0.05) / (darker luminance +
        // 0.05). White has luminance 1 and black 0, so this is 1.05 / 0.05 = 21, and swapping the
        // colours must not change it.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("equal colours")
            << QColor(0x42, 0x42, 0x45) << QColor(0x42, 0x42, 0x45) << 1.0;
        // The grey that just reaches 4.5:1 on white, and the next lighter one, just below.
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("pure blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << 8.59;
        QTest::newRow("pure red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 4.0;
        // Both colours are dark: luminances of about 0.072 and 0.055 give 0.122 / 0.105, hardly
        // above the minimum of 1.
        QTest::newRow("pure blue on dark grey")
            << QColor(0, 0, 255) << QColor(0x42, 0x42, 0x45) << 1.17;
        QTest::newRow("alpha is ignored") << QColor(0, 0, 0, 10) << QColor(Qt::white) << 21.0;
    }

    void contrastRatio() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, expected);
        // The table holds rounded values, hence the tolerance. It must stay well below 0.06, the
        // gap between the 4.54 and 4.48 rows.
        QVERIFY2(qAbs(ContrastRatio(first, second) - expected) < 0.01,
                 qPrintable(QString::number(ContrastRatio(first, second))));
    }

    void darkBackground_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("dark");
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("light button face") << QColor(0xef, 0xef, 0xef) << false;
        // These two greys enclose the switch. On #777777 black text has the higher contrast (4.69
        // against 4.48 for white); on #747474 white has it (4.67 against 4.49).
        QTest::newRow("mid grey, lighter half") << QColor(0x77, 0x77, 0x77) << false;
        QTest::newRow("mid grey, darker half") << QColor(0x74, 0x74, 0x74) << true;
        QTest::newRow("dark button face") << QColor(0x42, 0x42, 0x45) << true;
        QTest::newRow("black") << QColor(Qt::black) << true;
    }

    void darkBackground() {
        QFETCH(QColor, background);
        QFETCH(bool, dark);
        QCOMPARE(IsDarkBackground(background), dark);
    }

    void readableOn_data() {
        QTest::addColumn<QColor>("preferred");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected");
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        QTest::newRow("black on white stays") << black << white << black;
        QTest::newRow("dark blue on white stays")
            << QColor(0, 0, 128) << white << QColor(0, 0, 128);
        QTest::newRow("#767676 on white stays")
            << QColor(0x76, 0x76, 0x76) << white << QColor(0x76, 0x76, 0x76);
        // One step of grey decides: 4.54 is kept, 4.48 is replaced by plain black, not by a
        // slightly darker grey.
        QTest::newRow("#777777 on white becomes black")
            << QColor(0x77, 0x77, 0x77) << white << black;
        QTest::newRow("white on white becomes black") << white << white << black;
        QTest::newRow("dark grey on a dark window becomes white")
            << QColor(0x33, 0x33, 0x33) << QColor(0x22, 0x20, 0x20) << white;
        QTest::newRow("light text on a dark window stays")
            << QColor(0xe7, 0xe4, 0xe0) << QColor(0x22, 0x20, 0x20) << QColor(0xe7, 0xe4, 0xe0);
    }

    void readableOn() {
        QFETCH(QColor, preferred);
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        QCOMPARE(ReadableOn(preferred, background), expected);
    }

    void linkColour_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("background");
        const QColor blue(0, 0, 255);
        const QColor red(255, 0, 0);
        // Runs from white to black, with the two greys on either side of the light/dark switch, so
        // both branches of linkColour are exercised with each link colour.
        const QList<QColor> backgrounds{
            QColor(Qt::white),        QColor(0xef, 0xef, 0xef), QColor(0xd4, 0xd0, 0xc8),
            QColor(0x77, 0x77, 0x77), QColor(0x74, 0x74, 0x74), QColor(0x42, 0x42, 0x45),
            QColor(0x22, 0x20, 0x20), QColor(0x00, 0x00, 0x40), QColor(Qt::black)};
        for (const QColor& background : backgrounds) {
            const QByteArray name = background.name().toLatin1();
            QTest::newRow("blue on " + name) << blue << background;
            QTest::newRow("red on " + name) << red << background;
        }
    }

    // On a light window the colour itself; on a dark one the darkest tint of its hue that reads.
    void linkColour() {
        QFETCH(QColor, color);
        QFETCH(QColor, background);
        const QColor shown = LinkColourOn(color, background);
        if (!IsDarkBackground(background)) {
            // No contrast is demanded here: pure red on white must come back unchanged although it
            // has only 4.0.
            QCOMPARE(shown, color);
            return;
        }
        // Hue is compared in whole degrees, 240 for blue and 0 for red. White and greys report -1,
        // so falling back to plain white would fail here.
        QCOMPARE(shown.hue(), color.hue());
        const double ratio = ContrastRatio(shown, background);
        QVERIFY2(ratio >= kReadableContrast, qPrintable(QString::number(ratio)));
        // Pure red on black, for example, already has 0.263 / 0.05 = 5.25, so there is no
        // lightening to check.
        if (shown == color) {
            return;  // reads as it is
        }
        // No needless lightening: a visibly darker tint of the hue would not read.
        const QColor darker = shown.darker(103);
        QVERIFY2(ContrastRatio(darker, background) < kReadableContrast,
                 qPrintable(shown.name() + QStringLiteral(" ") + QString::number(ratio)));
    }
};

}  // namespace trov

QTEST_GUILESS_MAIN(trov::ReadableColoursTest)
#include "ReadableColoursTest.moc"
