// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of the main window on the offscreen platform: its controls, menu and commands.
// The arithmetic and the number texts are tested in the core; here the expected captions, log
// lines and error texts are taken from the core's Calculate and the error box's ErrorBoxText,
// so that these tests check the wiring: what reaches which label, the log and the error box.
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <trov/Calculation.h>
#include <trov/Errors.h>

#include "AppTestSupport.h"
#include "Application.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "Controls.h"
#include "LogArea.h"
#include "MessageBox.h"
#include "SaveDialog.h"
#include "Unit1.h"
#include "Unit2.h"

namespace trov {
namespace {

// Checks the main window by driving its controls and comparing what they show with expectations
// built by a few helpers. CoreCalculation feeds the same operand texts to Calculate and keeps its
// captions, log lines or error text, while StartLog and StartCaptions give the state at start and
// after a reset. Lists of results run in the order sum, difference, product, quotient, and the
// tests pair them with the labels by index, so the helpers must agree on that order. Qt Test runs
// init and cleanup around each test function and each data row, so a case starts from a newly
// opened window and nothing it types reaches the next one.
const QString kCrLf = QStringLiteral("\r\n");

// The log's text at start and after a reset: two lines, the last one also closed by a line break,
// since the tests compare the log exactly.
QString StartLog() {
    return QString::fromUtf8(kAuthorSiteName) + kCrLf + QString::fromUtf8(kAuthorEmail) + kCrLf;
}

// Ends each line with CR LF, the last one too, as the log does: "a" and "b" give "a\r\nb\r\n", and
// an empty list gives an empty text.
QString Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + kCrLf;
    }
    return text;
}

// The result labels in the order sum, difference, product, quotient.
QList<QLabel*> ResultLabels(const TForm1& form) {
    // Label3 stands before Label2 on purpose: the difference is in Label3 and the product in
    // Label2, so the label numbers do not follow the order of the results. Sorting this list by
    // number would pair captions with the wrong results.
    return {form.Label1, form.Label3, form.Label2, form.Label6};
}

// Reads the labels in the order of ResultLabels, so the list compares directly with
// CoreOutcome::captions and StartCaptions.
QStringList Captions(const TForm1& form) {
    QStringList captions;
    for (const QLabel* label : ResultLabels(form)) {
        captions << label->text();
    }
    return captions;
}

// Passes the length along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The names of sum, difference, product and quotient: the labels' captions at start.
QStringList StartCaptions() {
    QStringList names;
    for (const ResultKind kind :
         {ResultKind::Sum, ResultKind::Difference, ResultKind::Product, ResultKind::Quotient}) {
        names << FromUtf8(ResultName(kind));
    }
    return names;
}

// What the core computes for two operand texts: the captions it shows, in the order sum,
// difference, product, quotient, the log lines, and the error box's text for its error.
struct CoreOutcome {
    // Holds the results reported before an error, so it has fewer than four entries after a
    // failure.
    QStringList captions;
    // Filled only when Calculate returns; stays empty after an error.
    QStringList lines;
    bool failed = false;
    // Empty unless `failed` is set.
    QString boxText;
};

// Calculate hands over each caption through the callback as it goes and returns the log lines at
// the end. If it throws, the captions collected so far stay in the outcome: for 1 and 0 these are
// sum, difference and product, with no lines. Only the core's Exception counts as an expected
// failure; another exception type would leave this function.
CoreOutcome CoreCalculation(const QString& a, const QString& b) {
    CoreOutcome outcome;
    try {
        // The callback drops the ResultKind, so the order of the captions is the order in which
        // Calculate reports them.
        const std::vector<std::string> lines = Calculate(
            a.toStdString(), b.toStdString(), [&outcome](ResultKind, const std::string& caption) {
                outcome.captions << QString::fromStdString(caption);
            });
        for (const std::string& line : lines) {
            outcome.lines << QString::fromStdString(line);
        }
    } catch (const Exception& error) {
        outcome.failed = true;
        // The box does not show the bare message, so the expectation goes through ErrorBoxText as
        // well, which for example adds the closing full stop.
        outcome.boxText = ErrorBoxText(QString::fromStdString(error.Message()));
    }
    return outcome;
}

}  // namespace

// Each private slot is a test, except init and cleanup, and a slot named like a test with _data at
// its end supplies that test's rows. Qt Test pairs them by name alone, so a test and its data slot
// must be renamed together.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    test::MainWindow form_;

    // Runs the Calculate command through its button.
    void CalculateWith(const QString& a, const QString& b) {
        form_->Edit1->setText(a);
        form_->Edit2->setText(b);
        // Setting the texts leaves the focus alone, but the click moves it to Button1; tests that
        // check the focus afterwards depend on this.
        test::Click(form_->Button1);
    }

private slots:
    // A failed check here makes Qt Test skip the test function, so no test works on a window that
    // did not open.
    void init() { QVERIFY(form_.Open(',')); }

    void cleanup() { form_.Close(); }

    void captionAndClientArea() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("TROV v1.0 by YELK"));
        QCOMPARE(form_->centralWidget()->size(), QSize(410, 144));
        // The client area begins right under the menu bar. This holds only for a menu bar inside
        // the window, which is why the last check rules out a native one.
        QCOMPARE(form_->centralWidget()->y(), form_->MainMenu1->height());
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form_->MainMenu1->isNativeMenuBar());
    }

    // Positions are relative to the parent named in the row. Label4 at (16, 27) in GroupBox1,
    // itself at (8, 8), stands at (24, 35) of the client area, to the left of Edit1 at x = 40. The
    // edit boxes have the client area as parent although they lie within the group box, so their
    // coordinates are not shifted.
    void component_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");  // labels: position only, they size themselves
        QTest::addColumn<QString>("text");
        const QString client = QStringLiteral("ClientArea");
        auto row = [](const char* name, const char* className, const QString& parent,
                      QRect geometry, const QString& text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className)
                                << parent << geometry << text;
        };
        row("GroupBox1", "trov::TGroupBox", client, {8, 8, 169, 97},
            QStringLiteral("Введите пожалуйста 2 числа"));
        row("Label4", "QLabel", "GroupBox1", {16, 27, 0, 0}, "A:");
        row("Label5", "QLabel", "GroupBox1", {16, 52, 0, 0}, "B:");
        row("Edit1", "trov::TEdit", client, {40, 32, 129, 21}, "0");
        row("Edit2", "trov::TEdit", client, {40, 56, 129, 21}, "0");
        row("Button1", "QPushButton", client, {184, 112, 73, 25}, QStringLiteral("Считать"));
        row("GroupBox2", "trov::TGroupBox", client, {184, 8, 217, 97}, QStringLiteral("Результат"));
        row("Label1", "QLabel", "GroupBox2", {16, 20, 0, 0}, FromUtf8(ResultName(ResultKind::Sum)));
        row("Label2", "QLabel", "GroupBox2", {16, 56, 0, 0},
            FromUtf8(ResultName(ResultKind::Product)));
        row("Label3", "QLabel", "GroupBox2", {16, 38, 0, 0},
            FromUtf8(ResultName(ResultKind::Difference)));
        row("Label6", "QLabel", "GroupBox2", {16, 73, 0, 0},
            FromUtf8(ResultName(ResultKind::Quotient)));
        row("Button4", "QPushButton", client, {336, 112, 67, 25}, QStringLiteral("Выход"));
        row("Button5", "QPushButton", client, {264, 112, 67, 25}, QStringLiteral("Сохранить"));
        // The top edge at 152 is below the client area's height of 144, so the log exists and can
        // be read by the tests but is out of sight.
        row("Memo1", "trov::TLogArea", client, {8, 152, 393, 121}, StartLog());
        row("Button2", "QPushButton", client, {8, 112, 73, 23}, QStringLiteral("Очистить"));
    }

    void component() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // The meta-object names the widget's own class with its namespace, so a plain QLineEdit in
        // place of a trov::TEdit fails here even though it would look alike.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->pos(), geometry.topLeft());
            QCOMPARE(label->text(), text);
            // The label is exactly as wide as its text needs, which is why its row gives no size.
            QCOMPARE(label->width(), label->sizeHint().width());
            // A result label takes the focus from a click, for copying; Tab never reaches it.
            const bool result = parentName == QStringLiteral("GroupBox2");
            QCOMPARE(label->focusPolicy(), result ? Qt::ClickFocus : Qt::NoFocus);
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        } else if (auto* edit = qobject_cast<TEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
            QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
        } else if (auto* box = qobject_cast<TGroupBox*>(widget)) {
            QCOMPARE(box->title(), text);
            QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        } else if (auto* log = qobject_cast<TLogArea*>(widget)) {
            QCOMPARE(log->Text(), text);
        }
    }

    // Built later lies on top: the edit boxes over GroupBox1's frame.
    void editBoxesLieOverTheGroupBox() {
        const QObjectList& children = form_->centralWidget()->children();
        // Children are listed from the bottom of the stack to the top. Edit1 covers x 40 to 168
        // and y 32 to 52, wholly inside GroupBox1 with x 8 to 176 and y 8 to 104, so the reverse
        // order would put the group box over it.
        QVERIFY(children.indexOf(form_->GroupBox1) < children.indexOf(form_->Edit1));
        QVERIFY(children.indexOf(form_->GroupBox1) < children.indexOf(form_->Edit2));
    }

    void fonts() {
        const QFont window = form_->font();
        // This is the family asked for, not the one the system finds, so the check holds on a
        // machine without that font.
        QCOMPARE(window.families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window.styleHint(), QFont::SansSerif);
        QCOMPARE(window.pixelSize(), 11);
        QCOMPARE(form_->Edit1->font().pixelSize(), 11);
        QCOMPARE(form_->Label6->font().pixelSize(), 11);
        QCOMPARE(form_->Memo1->font().pixelSize(), 11);
        QCOMPARE(form_->Button1->font().pixelSize(), 11);
        // Button2 alone differs from the window font in size; the next check makes sure that it
        // keeps the family.
        QCOMPARE(form_->Button2->font().pixelSize(), 8);
        QCOMPARE(form_->Button2->font().families().value(0), QStringLiteral("MS Sans Serif"));
    }

    void logAreaSettings() {
        TLogArea* memo = form_->Memo1;
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control instead of typing a tab into the log.
        QVERIFY(memo->tabChangesFocus());
        QVERIFY(!memo->isReadOnly());
        // Below the client area: nothing of it shows.
        QVERIFY(memo->visibleRegion().isEmpty());
    }

    void menuTree() {
        const QList<QAction*> top = form_->MainMenu1->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0], form_->N1->menuAction());
        QCOMPARE(top[1], form_->N7->menuAction());
        QCOMPARE(form_->N1->title(), QStringLiteral("Файл"));
        QCOMPARE(form_->N7->title(), QStringLiteral("Помощь"));
        // The order of the list is the order in the menu, with N3 and N5 as the separators. Both
        // are left out of the caption list below because they are checked on their own.
        const QList<QAction*> file{form_->N2, form_->N3, form_->N10,
                                   form_->N4, form_->N5, form_->N6};
        QCOMPARE(form_->N1->actions(), file);
        QCOMPARE(form_->N7->actions(), (QList<QAction*>{form_->N8, form_->N9}));
        QVERIFY(form_->N3->isSeparator());
        QVERIFY(form_->N5->isSeparator());
        // Runs parallel to `items`: entry i is the caption of item i, so an item added to one list
        // needs its partner in the other.
        const QStringList captions{QStringLiteral("Считать"),        QStringLiteral("Очистить"),
                                   QStringLiteral("Сохранить"),      QStringLiteral("Выход"),
                                   QStringLiteral("О программе..."), QStringLiteral("Автор")};
        const QList<QAction*> items{form_->N2, form_->N10, form_->N4,
                                    form_->N6, form_->N8,  form_->N9};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QAction* item = items[i];
            QCOMPARE(item->text(), captions[i]);
            QVERIFY2(item->isEnabled() && item->isVisible() && !item->isCheckable(),
                     qPrintable(item->objectName()));
            QVERIFY2(item->shortcut().isEmpty() && item->icon().isNull(),
                     qPrintable(item->objectName()));
        }
        // In Qt an ampersand in an action's text marks an access key, so this makes sure that no
        // action in the window has one.
        for (QAction* action : form_->findChildren<QAction*>()) {
            QVERIFY2(!action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
        }
        // Searches for plain QObjects because N1 and N7 are menus while the others are actions.
        for (const char* name : {"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N10"}) {
            QVERIFY2(form_->findChild<QObject*>(QString::fromLatin1(name)), name);
        }
    }

    // What a screen reader announces for each control: its accessible name, and a description.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("Edit1") << "Edit1" << QStringLiteral("Число A");
        QTest::newRow("Edit2") << "Edit2" << QStringLiteral("Число B");
        QTest::newRow("Label1") << "Label1" << FromUtf8(ResultName(ResultKind::Sum));
        QTest::newRow("Label3") << "Label3" << FromUtf8(ResultName(ResultKind::Difference));
        QTest::newRow("Label2") << "Label2" << FromUtf8(ResultName(ResultKind::Product));
        QTest::newRow("Label6") << "Label6" << FromUtf8(ResultName(ResultKind::Quotient));
        QTest::newRow("Button1") << "Button1" << QStringLiteral("Считать");
        QTest::newRow("Button2") << "Button2" << QStringLiteral("Очистить");
        QTest::newRow("Button4") << "Button4" << QStringLiteral("Выход");
        QTest::newRow("Button5") << "Button5" << QStringLiteral("Сохранить");
        QTest::newRow("Memo1") << "Memo1" << QStringLiteral("Журнал результатов");
    }

    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
        // Only the presence of a description is required; its wording is free to change.
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    }

    // A screen reader reads each result label's caption, so it hears the results themselves.
    void accessibleNamesOfResultsAreTheResults() {
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        const QStringList captions =
            CoreCalculation(QStringLiteral("2"), QStringLiteral("3")).captions;
        const QList<QLabel*> labels = ResultLabels(*form_);
        // The loop indexes `captions` by the number of labels, so a shorter list must end the test
        // before it.
        QCOMPARE(captions.size(), labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(labels[i]);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), captions[i]);
        }
    }

    // A label grows with its text and never wraps; GroupBox2 cuts it off 201 pixels from the
    // label's left edge.
    void labelClippedAtTheGroupBoxEdge() {
        test::BoxRecorder boxes;
        const QString a = QStringLiteral("-1,23456789012346E-50");
        const QString b = QStringLiteral("1E-50");
        CalculateWith(a, b);
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QLabel* product = form_->Label2;
        QCOMPARE(product->text(), CoreCalculation(a, b).captions.value(2));
        // Without a caption wider than the space, the clipping check below would say nothing about
        // clipping.
        QVERIFY2(product->width() > 201, qPrintable(QString::number(product->width())));
        QCOMPARE(product->height(), form_->Label3->height());  // one line, no wrapping
        QCOMPARE(product->visibleRegion().boundingRect().width(), 201);
    }

    void startState() {
        QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("0"));
        QCOMPARE(Captions(*form_), StartCaptions());
        QCOMPARE(form_->Memo1->Text(), StartLog());
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        // With the zero selected, the first digit typed replaces it.
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
    }

    // After a successful calculation each label shows its result's caption and the log holds
    // the operand texts as typed and the four captions, whether the command came from the
    // button or the menu item.
    void calculate_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << "2"
                                << "3" << false;
        QTest::newRow("menu item") << "2"
                                   << "3" << true;
        QTest::newRow("texts reach the log as typed") << " 2"
                                                      << "3 " << false;
    }

    void calculate() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, fromMenu);
        const CoreOutcome expected = CoreCalculation(a, b);
        // Guards the rows themselves: a pair of operands that the core rejects belongs in
        // calculationError_data.
        QVERIFY(!expected.failed);
        test::BoxRecorder boxes;
        form_->Edit1->setText(a);
        form_->Edit2->setText(b);
        if (fromMenu) {
            test::Choose(form_->N2);
        } else {
            test::Click(form_->Button1);
        }
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QCOMPARE(Captions(*form_), expected.captions);
        for (QLabel* label : ResultLabels(*form_)) {
            QCOMPARE(label->width(), label->sizeHint().width());
        }
        // The whole text is compared, so a calculation must replace the start text and any older
        // lines, not add to them.
        QCOMPARE(form_->Memo1->Text(), Lines(expected.lines));
        // A fixed text next to the values taken from the core: for " 2" the log must begin with
        // "число A= 2", the blank kept.
        QVERIFY(form_->Memo1->Text().startsWith(QStringLiteral("число A=") + a + kCrLf));
        QCOMPARE(form_->Edit1->text(), a);
        QCOMPARE(form_->Edit2->text(), b);
    }

    // A failure at each step: its message goes to the error box and the command ends there.
    // The labels of the steps before it show their results, the others and the log keep what
    // the previous calculation left.
    void calculationError_data() {
        // The count is the number of results that succeed first. For 1E308 and -1E308 the sum is 0
        // but the difference is 2E308, beyond a double's largest value of about 1.8E308, so one is
        // shown. For 1E200 twice, sum and difference fit and the product 1E400 does not, so two
        // are shown. Dividing 1 by 0 fails after three.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("shownBeforeTheError");
        QTest::newRow("A rejected") << "abc"
                                    << "x" << 0;
        QTest::newRow("B rejected") << "1"
                                    << " 2 3" << 0;
        QTest::newRow("sum fails") << "1E308"
                                   << "1E308" << 0;
        QTest::newRow("difference fails") << "1E308"
                                          << "-1E308" << 1;
        QTest::newRow("product fails") << "1E200"
                                       << "1E200" << 2;
        QTest::newRow("quotient fails") << "1"
                                        << "0" << 3;
    }

    void calculationError() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, shownBeforeTheError);
        const CoreOutcome expected = CoreCalculation(a, b);
        QVERIFY(expected.failed);
        QCOMPARE(expected.captions.size(), shownBeforeTheError);
        // Fills the labels and the log with known results first, so that what the failing command
        // leaves alone can be told from what it writes.
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        const QStringList before = Captions(*form_);
        const QString logBefore = form_->Memo1->Text();

        test::BoxRecorder boxes;
        CalculateWith(a, b);
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(boxes.boxes[0].text, expected.boxText);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("TROV v1.0 by YELK"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);

        // New captions up to the error, then the old ones from that index on. For 1 and 0 the
        // count is 3: three new captions and the quotient left from 2 and 3. With a count of 0 all
        // four are old.
        QCOMPARE(Captions(*form_), expected.captions + before.mid(shownBeforeTheError));
        QCOMPARE(form_->Memo1->Text(), logBefore);
        QCOMPARE(form_->Edit1->text(), a);
        QCOMPARE(QApplication::focusWidget(), form_->Button1);  // where the click put it

        // The program goes on: the next calculation works normally.
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        // Still the one box from the failure, since the recorder keeps what it has collected.
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(Captions(*form_), before);
    }

    // Reset itself leaves the focus where it was: with the menu item in the edit box that had
    // it, with the button on the button the click focused.
    void reset_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("button") << false << "Button2";
        QTest::newRow("menu item") << true << "Edit2";
    }

    void reset() {
        QFETCH(bool, fromMenu);
        QFETCH(QString, focusAfter);
        // A calculation that failed halfway, then text that is no number in both boxes.
        test::BoxRecorder boxes;
        // Succeeds up to the product and then fails on the quotient, so the labels hold a mix of
        // new and start captions for the reset to clear.
        CalculateWith(QStringLiteral("1"), QStringLiteral("0"));
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(form_->Label1->text(),
                 CoreCalculation(QStringLiteral("1"), QStringLiteral("0")).captions.value(0));
        form_->Edit1->setText(QStringLiteral("abc"));
        form_->Edit2->setText(QStringLiteral("1,5"));
        // The path is never opened; it only shows that a reset leaves the file name of the save
        // dialog alone.
        const QString savedName = QStringLiteral("/somewhere/else/log.txt");
        form_->SaveDialog1->FileName = savedName;
        // Gives the menu case a focus other than the one at start, so a reset that moved it to
        // Edit1 would be noticed.
        form_->Edit2->setFocus();

        for (int round = 0; round < 2; ++round) {  // twice leaves the state of once
            if (fromMenu) {
                test::Choose(form_->N10);
            } else {
                test::Click(form_->Button2);
            }
            QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
            QCOMPARE(form_->Edit2->text(), QStringLiteral("0"));
            QCOMPARE(Captions(*form_), StartCaptions());
            for (QLabel* label : ResultLabels(*form_)) {
                QCOMPARE(label->width(), label->sizeHint().width());
            }
            QCOMPARE(form_->Memo1->Text(), StartLog());
            QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
            QCOMPARE(form_->SaveDialog1->FileName, savedName);
        }
        // The count is unchanged, so the resets raised no error although "abc" stood in an edit
        // box.
        QCOMPARE(boxes.boxes.size(), size_t{1});
    }

    // Setting a text to the text it has changes nothing, not even the selection.
    void resetKeepsAnUnchangedSelection() {
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
        // QLineEdit::setText drops the selection even when the text is the same, so a reset that
        // simply set "0" again would fail the last check.
        test::Choose(form_->N10);
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
    }

    void exit_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("button") << "button";
        QTest::newRow("menu item") << "menu item";
        QTest::newRow("close box") << "close box";
    }

    void exit() {
        QFETCH(QString, way);
        test::BoxRecorder boxes;
        if (way == QLatin1String("button")) {
            test::Click(form_->Button4);
        } else if (way == QLatin1String("menu item")) {
            test::Choose(form_->N6);
        } else {
            // Asks the window to close as its close box does; the result is false if the window
            // refuses.
            QVERIFY(form_->close());
        }
        QVERIFY(!form_->isVisible());
        QCOMPARE(boxes.boxes.size(), size_t{0});  // no question asked
    }

    // "О программе..." shows the About window modally.
    void about() {
        TForm2 about(form_.get());
        form_->SetAboutWindow(&about);
        QWidget* shown = nullptr;
        // Choosing the item does not return while the modal window is open, so the second function
        // closes it from within; otherwise the test would hang.
        QVERIFY(test::WithModal([this] { test::Choose(form_->N8); },
                                [&shown](QWidget* modal) {
                                    shown = modal;
                                    modal->close();
                                }));
        // Compares the object itself, so the item must show the window it was given and not build
        // another.
        QCOMPARE(shown, &about);
        QVERIFY(!about.isVisible());
    }

    // "Автор": the author box first, the web site only once it has been dismissed.
    void author() {
        QStringList events;
        test::BoxRecorder boxes;
        // The presenter and the opener write to the same list, which is what makes the order of
        // box and web site testable. Returning Ok stands for the user dismissing the box.
        SetMessageBoxPresenter(
            [&events](const QString& text, const QString& caption, QMessageBox::Icon icon) {
                events << QStringLiteral("box %1|%2|%3").arg(text, caption).arg(int(icon));
                return int(QMessageBox::Ok);
            });
        // Records the address instead of starting a browser.
        TBrowseURL::SetOpener([&events](const QUrl& url) { events << url.toString(); });
        test::Choose(form_->N9);
        // The opener is static and refers to the local `events`, so it is cleared before the
        // comparison, which leaves the function at once when it fails.
        TBrowseURL::SetOpener({});
        const QStringList expected{
            QStringLiteral("box Зевгоров aka YELK|Автор|%1").arg(int(QMessageBox::Information)),
            QUrl(QString::fromUtf8(kAuthorWebAddress)).toString()};
        QCOMPARE(events, expected);
    }
};

}  // namespace trov

// The test class with its Q_OBJECT is defined in a .cpp file, so the moc output has to be included
// here, after the class.
TROV_APP_TEST_MAIN(trov::MainWindowTest)
#include "MainWindowTest.moc"
