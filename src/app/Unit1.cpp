#include "Unit1.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <limits>
#include <string>
#include <vector>

#include <trov/Calculation.h>
#include <trov/Cp1251.h>
#include <trov/LogFile.h>

#include "Announcement.h"
#include "Application.h"
#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "Controls.h"
#include "EditColours.h"
#include "FocusOrder.h"
#include "LogArea.h"
#include "MenuBarKey.h"
#include "ResultSelection.h"
#include "SaveDialog.h"
#include "Unit2.h"
#include "WindowFont.h"

namespace trov {
namespace {

constexpr int kClientWidth = 410;
constexpr int kClientHeight = 144;

const QString kSumName = QStringLiteral("сумма");
const QString kDifferenceName = QStringLiteral("разность");
const QString kProductName = QStringLiteral("произведение");
const QString kQuotientName = QStringLiteral("частное");

// Sets a label's caption and lets the label take the width of its text. A label never wraps:
// what lies beyond its parent's edge is cut off there.
void SetCaption(QLabel* label, const QString& caption) {
    if (label->text() != caption) {
        label->setText(caption);
        label->adjustSize();
    }
}

void SetText(TEdit* edit, const QString& text) {
    if (edit->text() != text) {
        edit->setText(text);
    }
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->move(left, top);
    SetCaption(label, caption);
    return label;
}

TEdit* NewEdit(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* edit = new TEdit(QStringLiteral("0"), parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setFont(WindowFont());
    edit->setMaxLength(std::numeric_limits<int>::max());  // no limit: nothing is ever cut
    KeepReadableOnWhite(edit);
    return edit;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

TGroupBox* NewGroupBox(QWidget* parent, const QString& name, const QString& title,
                       const QRect& geometry) {
    auto* box = new TGroupBox(title, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setFocusPolicy(Qt::NoFocus);  // Tab skips it; the arrow keys reach it
    return box;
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
    // A fixed frame whose title bar holds the window menu and the close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setAccessibleName(windowTitle());
    setAccessibleDescription(
        QStringLiteral("Считает сумму, разность, произведение и частное двух чисел"));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    BuildControls(client);
    BuildMenu();
    BindCommands();
    WriteStartLines();

    // At the first showing the focus is in Edit1 with its "0" selected.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls(QWidget* client) {
    GroupBox1 = NewGroupBox(client, QStringLiteral("GroupBox1"),
                            QStringLiteral("Введите пожалуйста 2 числа"), {8, 8, 169, 97});
    Label4 = NewLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("A:"), 16, 27);
    Label5 = NewLabel(GroupBox1, QStringLiteral("Label5"), QStringLiteral("B:"), 16, 52);
    Edit1 = NewEdit(client, QStringLiteral("Edit1"), {40, 32, 129, 21});
    Edit1->setAccessibleName(QStringLiteral("Число A"));
    Edit1->setAccessibleDescription(QStringLiteral("Первое число"));
    Edit2 = NewEdit(client, QStringLiteral("Edit2"), {40, 56, 129, 21});
    Edit2->setAccessibleName(QStringLiteral("Число B"));
    Edit2->setAccessibleDescription(QStringLiteral("Второе число"));
    Button1 =
        NewButton(client, QStringLiteral("Button1"), QStringLiteral("Считать"), {184, 112, 73, 25});
    Button1->setAccessibleDescription(
        QStringLiteral("Считает сумму, разность, произведение и частное A и B"));

    GroupBox2 = NewGroupBox(client, QStringLiteral("GroupBox2"), QStringLiteral("Результат"),
                            {184, 8, 217, 97});
    // A result label has no accessible name of its own: a screen reader reads its caption,
    // which is the result with the result's name.
    Label1 = NewLabel(GroupBox2, QStringLiteral("Label1"), kSumName, 16, 20);
    Label1->setAccessibleDescription(QStringLiteral("Сумма A и B"));
    Label2 = NewLabel(GroupBox2, QStringLiteral("Label2"), kProductName, 16, 56);
    Label2->setAccessibleDescription(QStringLiteral("Произведение A и B"));
    Label3 = NewLabel(GroupBox2, QStringLiteral("Label3"), kDifferenceName, 16, 38);
    Label3->setAccessibleDescription(QStringLiteral("Разность A и B"));
    Label6 = NewLabel(GroupBox2, QStringLiteral("Label6"), kQuotientName, 16, 73);
    Label6->setAccessibleDescription(QStringLiteral("Частное A и B"));
    for (QLabel* label : {Label1, Label2, Label3, Label6}) {
        MakeResultSelectable(label);
    }

    Button4 =
        NewButton(client, QStringLiteral("Button4"), QStringLiteral("Выход"), {336, 112, 67, 25});
    Button4->setAccessibleDescription(QStringLiteral("Завершает программу"));
    Button5 = NewButton(client, QStringLiteral("Button5"), QStringLiteral("Сохранить"),
                        {264, 112, 67, 25});
    Button5->setAccessibleDescription(
        QStringLiteral("Сохраняет журнал результатов в текстовый файл"));

    // The log area lies below the client area: unseen, but in the tab order.
    Memo1 = new TLogArea(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 152, 393, 121);
    Memo1->setAccessibleName(QStringLiteral("Журнал результатов"));
    Memo1->setAccessibleDescription(
        QStringLiteral("Числа и результаты последнего вычисления, как их сохраняет «Сохранить»"));

    Button2 =
        NewButton(client, QStringLiteral("Button2"), QStringLiteral("Очистить"), {8, 112, 73, 23});
    Button2->setFont(SansSerifFont(8));
    Button2->setAccessibleDescription(QStringLiteral("Возвращает окно в начальное состояние"));

    for (QPushButton* button : {Button1, Button4, Button5, Button2}) {
        button->setAccessibleName(button->text());
    }

    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    BrowseURL1 = new TBrowseURL(ActionList1);
    BrowseURL1->setObjectName(QStringLiteral("BrowseURL1"));
    BrowseURL1->URL = QString::fromUtf8(kAuthorWebAddress);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Title =
        QStringLiteral("Посетите наш сайт - ") + QString::fromUtf8(kAuthorSiteName);
    SaveDialog1->FileName = QStringLiteral("trov_resault");
    SaveDialog1->DefaultExt = QStringLiteral("txt");
    SaveDialog1->Filter = QStringLiteral("*.txt|*.txt");
    SaveDialog1->FilterIndex = 1;

    const QList<QWidget*> order{Edit1,   Edit2,   Button1, GroupBox1, GroupBox2,
                                Button4, Button5, Memo1,   Button2};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    focusOrder_ = new TFocusOrder(order, this);
}

void TForm1::BuildMenu() {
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
    Calculate();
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
    Calculate();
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
    switch (kind) {
        case ResultKind::Sum:
            return Label1;
        case ResultKind::Difference:
            return Label3;
        case ResultKind::Product:
            return Label2;
        case ResultKind::Quotient:
            return Label6;
    }
    return Label1;
}

void TForm1::WriteStartLines() {
    Memo1->Clear();
    Memo1->AppendLine(QString::fromUtf8(kAuthorSiteName));
    Memo1->AppendLine(QString::fromUtf8(kAuthorEmail));
}

// Each result stands on its label as soon as it is computed, so an error at a later step
// leaves the earlier results shown; the log is rewritten only once all four succeeded.
void TForm1::Calculate() {
    const std::string textA = Edit1->text().toStdString();
    const std::string textB = Edit2->text().toStdString();
    const std::vector<std::string> lines =
        trov::Calculate(textA, textB, [this](ResultKind kind, const std::string& caption) {
            SetCaption(ResultLabel(kind), QString::fromStdString(caption));
        });
    Memo1->Clear();
    for (const std::string& line : lines) {
        Memo1->AppendLine(QString::fromStdString(line));
    }
    AnnounceChange(GroupBox2);
}

void TForm1::Reset() {
    WriteStartLines();
    SetText(Edit1, QStringLiteral("0"));
    SetText(Edit2, QStringLiteral("0"));
    SetCaption(Label1, kSumName);
    SetCaption(Label2, kProductName);
    SetCaption(Label3, kDifferenceName);
    SetCaption(Label6, kQuotientName);
}

void TForm1::Save() {
    if (!SaveDialog1->Execute()) {
        return;
    }
    const QString fileName = SaveDialog1->FileName;
    WriteLogFile(QFile::encodeName(fileName).toStdString(),
                 Utf8ToCp1251(Memo1->Text().toStdString()));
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
    TApplication::MessageBox(QStringLiteral("Зевгоров aka YELK"), QStringLiteral("Автор"),
                             QMessageBox::Information);
    BrowseURL1->Execute();
}

}  // namespace trov
