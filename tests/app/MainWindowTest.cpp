// Widget tests of the main window on the offscreen platform: its controls, menu and commands.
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
#include <memory>

#include <trov/NumberText.h>

#include "AppTestSupport.h"
#include "Application.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "Controls.h"
#include "LogArea.h"
#include "SaveDialog.h"
#include "Unit1.h"
#include "Unit2.h"

namespace trov {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString StartLog() {
    return QString::fromUtf8(kAuthorSiteName) + kCrLf + QString::fromUtf8(kAuthorEmail) + kCrLf;
}

QString Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + kCrLf;
    }
    return text;
}

// The captions of Label1, Label3, Label2 and Label6: sum, difference, product, quotient.
QStringList Captions(const TForm1& form) {
    return {form.Label1->text(), form.Label3->text(), form.Label2->text(), form.Label6->text()};
}

const QStringList kStartCaptions{QStringLiteral("сумма"), QStringLiteral("разность"),
                                 QStringLiteral("произведение"), QStringLiteral("частное")};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;
    char savedSeparator_ = '.';

    // Runs the Calculate command through its button.
    void CalculateWith(const QString& a, const QString& b) {
        form_->Edit1->setText(a);
        form_->Edit2->setText(b);
        test::Click(form_->Button1);
    }

private slots:
    void init() {
        savedSeparator_ = DecimalSeparator();
        SetDecimalSeparator(',');
        form_ = std::make_unique<TForm1>();
        ShowCentredOnPrimaryScreen(*form_);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanup() {
        form_.reset();
        SetDecimalSeparator(savedSeparator_);
    }

    void captionAndClientArea() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("TROV v1.0 by YELK"));
        QCOMPARE(form_->centralWidget()->size(), QSize(410, 144));
        QCOMPARE(form_->centralWidget()->y(), form_->MainMenu1->height());
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form_->MainMenu1->isNativeMenuBar());
    }

    void centredOnThePrimaryScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect frame = form_->frameGeometry();
        QCOMPARE(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
        QCOMPARE(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
    }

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
        row("Label1", "QLabel", "GroupBox2", {16, 20, 0, 0}, QStringLiteral("сумма"));
        row("Label2", "QLabel", "GroupBox2", {16, 56, 0, 0}, QStringLiteral("произведение"));
        row("Label3", "QLabel", "GroupBox2", {16, 38, 0, 0}, QStringLiteral("разность"));
        row("Label6", "QLabel", "GroupBox2", {16, 73, 0, 0}, QStringLiteral("частное"));
        row("Button4", "QPushButton", client, {336, 112, 67, 25}, QStringLiteral("Выход"));
        row("Button5", "QPushButton", client, {264, 112, 67, 25}, QStringLiteral("Сохранить"));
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
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->pos(), geometry.topLeft());
            QCOMPARE(label->text(), text);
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
        QVERIFY(children.indexOf(form_->GroupBox1) < children.indexOf(form_->Edit1));
        QVERIFY(children.indexOf(form_->GroupBox1) < children.indexOf(form_->Edit2));
    }

    void fonts() {
        const QFont window = form_->font();
        QCOMPARE(window.families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window.styleHint(), QFont::SansSerif);
        QCOMPARE(window.pixelSize(), 11);
        QCOMPARE(form_->Edit1->font().pixelSize(), 11);
        QCOMPARE(form_->Label6->font().pixelSize(), 11);
        QCOMPARE(form_->Memo1->font().pixelSize(), 11);
        QCOMPARE(form_->Button1->font().pixelSize(), 11);
        QCOMPARE(form_->Button2->font().pixelSize(), 8);
        QCOMPARE(form_->Button2->font().families().value(0), QStringLiteral("MS Sans Serif"));
    }

    void logAreaSettings() {
        TLogArea* memo = form_->Memo1;
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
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
        const QList<QAction*> file{form_->N2, form_->N3, form_->N10,
                                   form_->N4, form_->N5, form_->N6};
        QCOMPARE(form_->N1->actions(), file);
        QCOMPARE(form_->N7->actions(), (QList<QAction*>{form_->N8, form_->N9}));
        QVERIFY(form_->N3->isSeparator());
        QVERIFY(form_->N5->isSeparator());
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
        for (QAction* action : form_->findChildren<QAction*>()) {
            QVERIFY2(!action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
        }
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
        QTest::newRow("Label1") << "Label1" << QStringLiteral("сумма");
        QTest::newRow("Label3") << "Label3" << QStringLiteral("разность");
        QTest::newRow("Label2") << "Label2" << QStringLiteral("произведение");
        QTest::newRow("Label6") << "Label6" << QStringLiteral("частное");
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
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    }

    // A screen reader reads each result label's caption, so it hears the results themselves.
    void accessibleNamesOfResultsAreTheResults() {
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        const struct {
            QLabel* label;
            QString caption;
        } results[] = {{form_->Label1, QStringLiteral("5 - сумма")},
                       {form_->Label3, QStringLiteral("-1 - разность")},
                       {form_->Label2, QStringLiteral("6 - произведение")},
                       {form_->Label6, QStringLiteral("0,666666666666667 - частное")}};
        for (const auto& result : results) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(result.label);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), result.caption);
        }
    }

    // A label grows with its text and never wraps; GroupBox2 cuts it off 201 pixels from the
    // label's left edge.
    void labelClippedAtTheGroupBoxEdge() {
        test::BoxRecorder boxes;
        CalculateWith(QStringLiteral("-1,23456789012346E-50"), QStringLiteral("1E-50"));
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QLabel* product = form_->Label2;
        QCOMPARE(product->text(), QStringLiteral("-1,23456789012346E-100 - произведение"));
        QVERIFY2(product->width() > 201, qPrintable(QString::number(product->width())));
        QCOMPARE(product->height(), form_->Label3->height());  // one line, no wrapping
        QCOMPARE(product->visibleRegion().boundingRect().width(), 201);
    }

    void startState() {
        QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("0"));
        QCOMPARE(Captions(*form_), kStartCaptions);
        QCOMPARE(form_->Memo1->Text(), StartLog());
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
    }

    void calculate_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QStringList>("captions");
        const QStringList worked{QStringLiteral("5 - сумма"), QStringLiteral("-1 - разность"),
                                 QStringLiteral("6 - произведение"),
                                 QStringLiteral("0,666666666666667 - частное")};
        QTest::newRow("button") << "2"
                                << "3" << false << worked;
        QTest::newRow("menu item") << "2"
                                   << "3" << true << worked;
        QTest::newRow("blanks kept in the log") << " 2"
                                                << "3 " << false << worked;
        QTest::newRow("fractions")
            << "1,5"
            << "-2,5" << false
            << QStringList{QStringLiteral("-1 - сумма"), QStringLiteral("4 - разность"),
                           QStringLiteral("-3,75 - произведение"),
                           QStringLiteral("-0,6 - частное")};
        QTest::newRow("the product underflows to zero")
            << "1E-200"
            << "1E-200" << false
            << QStringList{QStringLiteral("2E-200 - сумма"), QStringLiteral("0 - разность"),
                           QStringLiteral("0 - произведение"), QStringLiteral("1 - частное")};
    }

    void calculate() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, fromMenu);
        QFETCH(QStringList, captions);
        test::BoxRecorder boxes;
        form_->Edit1->setText(a);
        form_->Edit2->setText(b);
        if (fromMenu) {
            test::Choose(form_->N2);
        } else {
            test::Click(form_->Button1);
        }
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QCOMPARE(Captions(*form_), captions);
        for (QLabel* label : {form_->Label1, form_->Label3, form_->Label2, form_->Label6}) {
            QCOMPARE(label->width(), label->sizeHint().width());
        }
        QCOMPARE(form_->Memo1->Text(),
                 Lines(QStringList{QStringLiteral("число A=") + a, QStringLiteral("число B=") + b} +
                       captions));
        QCOMPARE(form_->Edit1->text(), a);
        QCOMPARE(form_->Edit2->text(), b);
    }

    // Each failing step shows its message in the error box and ends the command there: the
    // labels of the steps before it show their results, the others and the log keep what the
    // previous calculation left.
    void calculationError_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("changed");  // the new captions of the first labels
        const QString overflow = QStringLiteral("Floating point overflow.");
        QTest::newRow("A rejected")
            << "abc"
            << "x"
            << "'abc' is not a valid floating point value." << QStringList{};
        QTest::newRow("A empty") << ""
                                 << "1"
                                 << "'' is not a valid floating point value." << QStringList{};
        QTest::newRow("A beyond the double range") << "1E400"
                                                   << "x" << overflow << QStringList{};
        QTest::newRow("B rejected")
            << "1"
            << " 2 3"
            << "' 2 3' is not a valid floating point value." << QStringList{};
        QTest::newRow("B with the other separator")
            << "1"
            << "1.5"
            << "'1.5' is not a valid floating point value." << QStringList{};
        QTest::newRow("B beyond the double range") << "1"
                                                   << "-1E400" << overflow << QStringList{};
        QTest::newRow("sum overflows") << "1E308"
                                       << "1E308" << overflow << QStringList{};
        QTest::newRow("difference overflows")
            << "1E308"
            << "-1E308" << overflow << QStringList{QStringLiteral("0 - сумма")};
        QTest::newRow("product overflows")
            << "1E200"
            << "1E200" << overflow
            << QStringList{QStringLiteral("2E200 - сумма"), QStringLiteral("0 - разность")};
        const QStringList oneAndZero{QStringLiteral("1 - сумма"), QStringLiteral("1 - разность"),
                                     QStringLiteral("0 - произведение")};
        QTest::newRow("division by zero") << "1"
                                          << "0"
                                          << "Floating point division by zero." << oneAndZero;
        QTest::newRow("division by minus zero") << "1"
                                                << "-0"
                                                << "Floating point division by zero." << oneAndZero;
        QTest::newRow("zero by zero")
            << "0"
            << "0"
            << "Invalid floating point operation."
            << QStringList{QStringLiteral("0 - сумма"), QStringLiteral("0 - разность"),
                           QStringLiteral("0 - произведение")};
        QTest::newRow("quotient overflows")
            << "1E300"
            << "1E-10" << overflow
            << QStringList{QStringLiteral("1E300 - сумма"), QStringLiteral("1E300 - разность"),
                           QStringLiteral("1E290 - произведение")};
    }

    void calculationError() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, shown);
        QFETCH(QStringList, changed);
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        const QStringList before = Captions(*form_);
        const QString logBefore = form_->Memo1->Text();

        test::BoxRecorder boxes;
        CalculateWith(a, b);
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(boxes.boxes[0].text, shown);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("TROV v1.0 by YELK"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);

        QStringList expected = changed;
        expected += before.mid(changed.size());
        QCOMPARE(Captions(*form_), expected);
        QCOMPARE(form_->Memo1->Text(), logBefore);
        QCOMPARE(form_->Edit1->text(), a);
        QCOMPARE(QApplication::focusWidget(), form_->Button1);  // where the click put it

        // The program goes on: the next calculation works normally.
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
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
        CalculateWith(QStringLiteral("1"), QStringLiteral("0"));
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(form_->Label1->text(), QStringLiteral("1 - сумма"));
        form_->Edit1->setText(QStringLiteral("abc"));
        form_->Edit2->setText(QStringLiteral("1,5"));
        const QString savedName = QStringLiteral("/somewhere/else/log.txt");
        form_->SaveDialog1->FileName = savedName;
        form_->Edit2->setFocus();

        for (int round = 0; round < 2; ++round) {  // twice leaves the state of once
            if (fromMenu) {
                test::Choose(form_->N10);
            } else {
                test::Click(form_->Button2);
            }
            QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
            QCOMPARE(form_->Edit2->text(), QStringLiteral("0"));
            QCOMPARE(Captions(*form_), kStartCaptions);
            for (QLabel* label : {form_->Label1, form_->Label3, form_->Label2, form_->Label6}) {
                QCOMPARE(label->width(), label->sizeHint().width());
            }
            QCOMPARE(form_->Memo1->Text(), StartLog());
            QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
            QCOMPARE(form_->SaveDialog1->FileName, savedName);
        }
        QCOMPARE(boxes.boxes.size(), size_t{1});
    }

    // Setting a text to the text it has changes nothing, not even the selection.
    void resetKeepsAnUnchangedSelection() {
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("0"));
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
        QVERIFY(test::WithModal([this] { test::Choose(form_->N8); },
                                [&shown](QWidget* modal) {
                                    shown = modal;
                                    modal->close();
                                }));
        QCOMPARE(shown, &about);
        QVERIFY(!about.isVisible());
    }

    // "Автор": the author box first, the web site only once it has been dismissed.
    void author() {
        QStringList events;
        test::BoxRecorder boxes;
        TApplication::SetMessageBoxPresenter(
            [&events](const QString& text, const QString& caption, QMessageBox::Icon icon) {
                events << QStringLiteral("box %1|%2|%3").arg(text, caption).arg(int(icon));
                return int(QMessageBox::Ok);
            });
        TBrowseURL::SetOpener([&events](const QUrl& url) { events << url.toString(); });
        test::Choose(form_->N9);
        TBrowseURL::SetOpener({});
        const QStringList expected{
            QStringLiteral("box Зевгоров aka YELK|Автор|%1").arg(int(QMessageBox::Information)),
            QUrl(QString::fromUtf8(kAuthorWebAddress)).toString()};
        QCOMPARE(events, expected);
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::MainWindowTest)
#include "MainWindowTest.moc"
