// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of the windows' colours under a dark palette and a light one, and when the
// palette changes while the program runs: every text must read at 4.5:1 or better, and the
// light palette must give the colours the windows always had.
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "AppTestSupport.h"
#include "Controls.h"
#include "LinkLabel.h"
#include "LogArea.h"
#include "ReadableColours.h"
#include "Unit1.h"
#include "Unit2.h"

namespace trov {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// A dark scheme with the colours of qt6ct's "darker" one: light text on dark grey, a dark
// base for edit boxes, a deep blue selection.
QPalette DarkPalette() {
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const char* name) {
        palette.setColor(role, QColor(QString::fromLatin1(name)));
    };
    set(QPalette::WindowText, "#ffffff");
    set(QPalette::Button, "#424245");
    set(QPalette::Light, "#979797");
    set(QPalette::Midlight, "#5e5c5b");
    set(QPalette::Dark, "#302f2e");
    set(QPalette::Mid, "#4a4947");
    set(QPalette::Text, "#ffffff");
    set(QPalette::ButtonText, "#ffffff");
    set(QPalette::Base, "#3d3d3d");
    set(QPalette::Window, "#222020");
    set(QPalette::Highlight, "#12608a");
    set(QPalette::HighlightedText, "#f9f9f9");
    return palette;
}

double Contrast(const QWidget* widget, QPalette::ColorRole text, QPalette::ColorRole back) {
    return ContrastRatio(widget->palette().color(text), widget->palette().color(back));
}

// Where a text of the window draws on the window's own background.
double ContrastOnWindow(const QWidget* label) {
    const QWidget* window = label->window();
    return ContrastRatio(label->palette().color(label->foregroundRole()),
                         window->palette().color(window->backgroundRole()));
}

}  // namespace

class DarkPaletteTest : public QObject {
    Q_OBJECT

private:
    QPalette light_;

    void VerifyEditsReadable(const TForm1& form) {
        for (const QLineEdit* edit :
             {static_cast<QLineEdit*>(form.Edit1), static_cast<QLineEdit*>(form.Edit2)}) {
            QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
            QVERIFY2(Contrast(edit, QPalette::Text, QPalette::Base) >= kReadableContrast,
                     qPrintable(edit->palette().color(QPalette::Text).name()));
            QVERIFY(Contrast(edit, QPalette::HighlightedText, QPalette::Highlight) >= 3.0);
        }
    }

private slots:
    void initTestCase() { light_ = QApplication::palette(); }

    void cleanup() { QApplication::setPalette(light_); }

    // On the light palette the boxes keep the palette's colours, on white, as they always had.
    void lightPaletteKeepsItsColours() {
        TForm1 form;
        const QPalette edit = form.Edit1->palette();
        QCOMPARE(edit.color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(edit.color(QPalette::Text), light_.color(QPalette::Text));
        QCOMPARE(edit.color(QPalette::Highlight), light_.color(QPalette::Highlight));
        QCOMPARE(edit.color(QPalette::HighlightedText), light_.color(QPalette::HighlightedText));
        QCOMPARE(form.Label1->palette().color(QPalette::WindowText),
                 light_.color(QPalette::WindowText));
        VerifyEditsReadable(form);
    }

    void darkPaletteMainWindow() {
        QApplication::setPalette(DarkPalette());
        TForm1 form;
        VerifyEditsReadable(form);
        // White on white was the fault; the palette's white text gives way to black.
        QCOMPARE(form.Edit1->palette().color(QPalette::Text), QColor(Qt::black));
        // Everything else follows the palette's roles.
        for (const QWidget* label :
             {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.Label4)}) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        }
        QCOMPARE(form.Memo1->palette().color(QPalette::Base), QColor(0x3d, 0x3d, 0x3d));
        QCOMPARE(form.Button1->palette().color(QPalette::Button), QColor(0x42, 0x42, 0x45));
    }

    // The edit boxes as drawn: their text shows dark pixels on the white box.
    void darkPaletteEditDrawsReadableText() {
        QApplication::setPalette(DarkPalette());
        TForm1 form;
        form.Edit1->setText(QStringLiteral("888888"));
        form.Edit1->deselect();
        const QImage image = form.Edit1->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += ContrastRatio(image.pixelColor(x, y), Qt::white) >= kReadableContrast;
            }
        }
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    }

    void paletteChangeWhileRunning() {
        TForm1 main;
        TForm2 about;
        QApplication::setPalette(DarkPalette());
        VerifyEditsReadable(main);
        QVERIFY(ContrastOnWindow(about.Label5) >= kReadableContrast);
        QApplication::setPalette(light_);
        QCOMPARE(main.Edit1->palette().color(QPalette::Text), light_.color(QPalette::Text));
        QCOMPARE(about.Label5->ShownColor(), kBlue);
    }

    void link_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("hovered");
        QTest::newRow("light") << false << false;
        QTest::newRow("light, pointer on it") << false << true;
        QTest::newRow("dark") << true << false;
        QTest::newRow("dark, pointer on it") << true << true;
    }

    // Pure blue and red on a light window; on a dark one, tints of the same hue that read.
    void link() {
        QFETCH(bool, dark);
        QFETCH(bool, hovered);
        if (dark) {
            QApplication::setPalette(DarkPalette());
        }
        TForm2 about;
        TLinkLabel* link = about.Label5;
        const QColor nominal = hovered ? kRed : kBlue;
        link->SetFontColor(nominal);
        QCOMPARE(link->FontColor(), nominal);
        if (!dark) {
            QCOMPARE(link->ShownColor(), nominal);
            return;
        }
        QCOMPARE(link->ShownColor().hue(), nominal.hue());
        const double ratio = ContrastOnWindow(link);
        QVERIFY2(ratio >= kReadableContrast, qPrintable(QString::number(ratio)));
        // The other texts of the window follow the palette.
        QVERIFY(ContrastOnWindow(about.Label1) >= kReadableContrast);
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::DarkPaletteTest)
#include "DarkPaletteTest.moc"
