// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Unit1.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <string>
#include <string_view>
#include <vector>

#include <trov/Calculation.h>
#include <trov/Cp1251.h>
#include <trov/LogFile.h>

#include "Announcement.h"
#include "ApplicationIdentity.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "Controls.h"
#include "FocusOrder.h"
#include "LogArea.h"
#include "MenuBarKey.h"
#include "MessageBox.h"
#include "ResultSelection.h"
#include "SaveDialog.h"
#include "SaveFolder.h"
#include "ScreenScale.h"
#include "Unit2.h"

namespace trov {
namespace {

constexpr int kClientWidth = 410;
constexpr int kClientHeight = 144;

// The four result labels in GroupBox2, in the order they are built; they stand one under the
// other in the order sum, difference, product, quotient. Before the first calculation, and
// after Reset, each shows the name of its result; a calculation shows the result's caption.
struct ResultRow {
    ResultKind kind;
    QLabel* TForm1::*label;
    const char* objectName;
    const char* description;  // what a screen reader reads besides the caption
    int top;
};

constexpr int kResultLeft = 16;
constexpr ResultRow kResultRows[] = {
    {ResultKind::Sum, &TForm1::Label1, "Label1", "Сумма A и B", 20},
    {ResultKind::Product, &TForm1::Label2, "Label2", "Произведение A и B", 56},
    {ResultKind::Difference, &TForm1::Label3, "Label3", "Разность A и B", 38},
    {ResultKind::Quotient, &TForm1::Label6, "Label6", "Частное A и B", 73},
};

QString NameOf(ResultKind kind) {
    const std::string_view name = ResultName(kind);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QAction* NewItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

QAction* NewSeparator(QMenu* menu, const QString& name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // A fixed frame whose title bar holds the window menu and the close box only (on Windows a
    // thin frame without a sizing border).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(WindowFont());
    // The first window built is the main window, which owns the program's boxes.
    if (!ApplicationWindow()) {
        SetApplicationWindow(this);
    }
    FollowScreenScale(*this);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    BuildControls(client);
    SetAccessibleTexts();
    BuildUrlAction();
    ConfigureSaveDialog();
    SetFocusOrder();
    BuildMenu();
    BindCommands();
    WriteStartLines();

    // At the first showing the focus is in Edit1 with its "0" selected.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

TForm1::~TForm1() = default;

// The controls, in the order they are built: of two overlapping ones, the later lies on top.
void TForm1::BuildControls(QWidget* client) {
    GroupBox1 = NewGroupBox(client, QStringLiteral("GroupBox1"),
                            QStringLiteral("Введите пожалуйста 2 числа"), {8, 8, 169, 97});
    Label4 = NewLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("A:"), 16, 27);
    Label5 = NewLabel(GroupBox1, QStringLiteral("Label5"), QStringLiteral("B:"), 16, 52);
    Edit1 = NewEdit(client, QStringLiteral("Edit1"), {40, 32, 129, 21});
    Edit2 = NewEdit(client, QStringLiteral("Edit2"), {40, 56, 129, 21});
    Button1 =
        NewButton(client, QStringLiteral("Button1"), QStringLiteral("Считать"), {184, 112, 73, 25});
    GroupBox2 = NewGroupBox(client, QStringLiteral("GroupBox2"), QStringLiteral("Результат"),
                            {184, 8, 217, 97});
    for (const ResultRow& row : kResultRows) {
        this->*row.label = NewLabel(GroupBox2, QString::fromLatin1(row.objectName),
                                    NameOf(row.kind), kResultLeft, row.top);
        MakeResultSelectable(this->*row.label);
    }
    Button4 =
        NewButton(client, QStringLiteral("Button4"), QStringLiteral("Выход"), {336, 112, 67, 25});
    Button5 = NewButton(client, QStringLiteral("Button5"), QStringLiteral("Сохранить"),
                        {264, 112, 67, 25});
    // The log area lies below the client area: unseen, but in the tab order.
    Memo1 = new TLogArea(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 152, 393, 121);
    Button2 =
        NewButton(client, QStringLiteral("Button2"), QStringLiteral("Очистить"), {8, 112, 73, 23});
    Button2->setFont(SansSerifFont(8));
}

// What a screen reader reads: a name and a description for the window and every control. A
// button's name is its caption; a result label has no name of its own, so that a screen reader
// reads its caption, which is the result with the result's name.
void TForm1::SetAccessibleTexts() {
    const struct {
        QWidget* widget;
        QString name;
        QString description;
    } texts[] = {
        {this, windowTitle(),
         QStringLiteral("Считает сумму, разность, произведение и частное двух чисел")},
        {Edit1, QStringLiteral("Число A"), QStringLiteral("Первое число")},
        {Edit2, QStringLiteral("Число B"), QStringLiteral("Второе число")},
        {Button1, Button1->text(),
         QStringLiteral("Считает сумму, разность, произведение и частное A и B")},
        {Button4, Button4->text(), QStringLiteral("Завершает программу")},
        {Button5, Button5->text(), QStringLiteral("Сохраняет журнал результатов в текстовый файл")},
        {Memo1, QStringLiteral("Журнал результатов"),
         QStringLiteral("Числа и результаты последнего вычисления, как их сохраняет «Сохранить»")},
        {Button2, Button2->text(), QStringLiteral("Возвращает окно в начальное состояние")},
    };
    for (const auto& text : texts) {
        text.widget->setAccessibleName(text.name);
        text.widget->setAccessibleDescription(text.description);
    }
    for (const ResultRow& row : kResultRows) {
        (this->*row.label)->setAccessibleDescription(QString::fromUtf8(row.description));
    }
}

// "Автор" opens the author's web site through the action list's URL action.
void TForm1::BuildUrlAction() {
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    BrowseURL1 = new TBrowseURL(ActionList1);
    BrowseURL1->setObjectName(QStringLiteral("BrowseURL1"));
    BrowseURL1->URL = QString::fromUtf8(kAuthorWebAddress);
}

void TForm1::ConfigureSaveDialog() {
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Title =
        QStringLiteral("Посетите наш сайт - ") + QString::fromUtf8(kAuthorSiteName);
    SaveDialog1->FileName = QStringLiteral("trov_resault");
    SaveDialog1->DefaultExt = QStringLiteral("txt");
    SaveDialog1->Filter = QStringLiteral("*.txt|*.txt");
    SaveDialog1->FilterIndex = 1;
    SaveDialog1->InitialDir = FirstSaveFolder();
}

// Tab goes through the controls that take the focus by Tab; the arrow keys go through all of
// them, the group boxes included.
void TForm1::SetFocusOrder() {
    const QList<QWidget*> order{Edit1,   Edit2,   Button1, GroupBox1, GroupBox2,
                                Button4, Button5, Memo1,   Button2};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    focusOrder_ = new TFocusOrder(order, this);
}

void TForm1::BuildMenu() {
    setMenuBar(new TMenuBar(this));
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);

    N1 = MainMenu1->addMenu(QStringLiteral("Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = NewItem(N1, QStringLiteral("N2"), QStringLiteral("Считать"));
    N3 = NewSeparator(N1, QStringLiteral("N3"));
    N10 = NewItem(N1, QStringLiteral("N10"), QStringLiteral("Очистить"));
    N4 = NewItem(N1, QStringLiteral("N4"), QStringLiteral("Сохранить"));
    N5 = NewSeparator(N1, QStringLiteral("N5"));
    N6 = NewItem(N1, QStringLiteral("N6"), QStringLiteral("Выход"));

    N7 = MainMenu1->addMenu(QStringLiteral("Помощь"));
    N7->setObjectName(QStringLiteral("N7"));
    N8 = NewItem(N7, QStringLiteral("N8"), QStringLiteral("О программе..."));
    N9 = NewItem(N7, QStringLiteral("N9"), QStringLiteral("Автор"));
    AddMenuBarKey(MainMenu1);
}

// Each command runs under the error guard, which shows an error that ends it in the error box.
void TForm1::BindCommands() {
    const auto bind = [this](auto* source, auto signal, void (TForm1::*handler)(QObject*)) {
        connect(source, signal, this, [this, source, handler] {
            RunGuarded([this, source, handler] { (this->*handler)(source); });
        });
    };
    bind(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    bind(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    bind(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    bind(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    bind(N8, &QAction::triggered, &TForm1::N8Click);
    bind(N2, &QAction::triggered, &TForm1::N2Click);
    bind(N9, &QAction::triggered, &TForm1::N9Click);
    bind(N6, &QAction::triggered, &TForm1::N6Click);
    bind(N4, &QAction::triggered, &TForm1::N4Click);
    bind(N10, &QAction::triggered, &TForm1::N10Click);
}

void TForm1::Button1Click(QObject*) {
    CalculateResults();
}

void TForm1::Button4Click(QObject*) {
    Exit();
}

void TForm1::Button2Click(QObject*) {
    Reset();
}

void TForm1::Button5Click(QObject*) {
    Save();
}

void TForm1::N8Click(QObject*) {
    ShowAbout();
}

void TForm1::N2Click(QObject*) {
    CalculateResults();
}

void TForm1::N9Click(QObject*) {
    ShowAuthor();
}

void TForm1::N6Click(QObject*) {
    Exit();
}

void TForm1::N4Click(QObject*) {
    Save();
}

void TForm1::N10Click(QObject*) {
    Reset();
}

void TForm1::SetAboutWindow(TForm2* form) {
    aboutWindow_ = form;
}

QLabel* TForm1::ResultLabel(ResultKind kind) const {
    for (const ResultRow& row : kResultRows) {
        if (row.kind == kind) {
            return this->*row.label;
        }
    }
    Q_UNREACHABLE();  // the table holds every kind of result
    return nullptr;
}

void TForm1::WriteStartLines() {
    Memo1->Clear();
    Memo1->AppendLine(QString::fromUtf8(kAuthorSiteName));
    Memo1->AppendLine(QString::fromUtf8(kAuthorEmail));
}

// Each result stands on its label as soon as it is computed, so an error at a later step
// leaves the earlier results shown; the log is rewritten only once all four succeeded. The
// results that stand are announced to screen readers, also when an error ends the command.
void TForm1::CalculateResults() {
    const std::string textA = Edit1->text().toStdString();
    const std::string textB = Edit2->text().toStdString();
    bool shown = false;
    const auto announce = qScopeGuard([this, &shown] {
        if (shown) {
            AnnounceResults();
        }
    });
    const std::vector<std::string> lines =
        Calculate(textA, textB, [this, &shown](ResultKind kind, const std::string& caption) {
            SetCaption(ResultLabel(kind), QString::fromStdString(caption));
            shown = true;
        });
    Memo1->Clear();
    for (const std::string& line : lines) {
        Memo1->AppendLine(QString::fromStdString(line));
    }
}

// The four captions in the order they stand on screen: sum, difference, product, quotient.
void TForm1::AnnounceResults() {
    QStringList captions;
    for (const ResultKind kind :
         {ResultKind::Sum, ResultKind::Difference, ResultKind::Product, ResultKind::Quotient}) {
        captions << ResultLabel(kind)->text();
    }
    Announce(this, captions.join(QStringLiteral(", ")));
}

void TForm1::Reset() {
    WriteStartLines();
    SetText(Edit1, QStringLiteral("0"));
    SetText(Edit2, QStringLiteral("0"));
    for (const ResultRow& row : kResultRows) {
        SetCaption(this->*row.label, NameOf(row.kind));
    }
}

void TForm1::Save() {
    if (!SaveDialog1->Execute()) {
        return;
    }
    const QString fileName = SaveDialog1->FileName;
    // The writer takes the path as UTF-8 on every system (the Windows one turns it into UTF-16).
    WriteLogFile(fileName.toStdString(), Utf8ToCp1251(Memo1->Text().toStdString()));
}

void TForm1::Exit() {
    close();
}

void TForm1::ShowAbout() {
    if (aboutWindow_) {
        aboutWindow_->ShowModal();
    }
}

// The author box first; the web site opens only once the box has been dismissed.
void TForm1::ShowAuthor() {
    ApplicationMessageBox(QStringLiteral("Зевгоров aka YELK"), QStringLiteral("Автор"),
                          QMessageBox::Information);
    BrowseURL1->Execute();
}

}  // namespace trov
