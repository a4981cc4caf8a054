// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Unit2.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "AuthorContact.h"
#include "BrowseUrl.h"
#include "Controls.h"
#include "FocusOrder.h"
#include "LinkLabel.h"
#include "MessageBox.h"
#include "OkButton.h"
#include "ScreenScale.h"
#include "TitleBar.h"
#include "WindowPlacement.h"

namespace trov {
namespace {

constexpr int kClientWidth = 181;
constexpr int kClientHeight = 127;
const QColor kLinkColor(0, 0, 255);
const QColor kLinkHoverColor(255, 0, 0);

// Enter with one of these held does not press the OK button.
constexpr Qt::KeyboardModifiers kNotOkEnter =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(kClientWidth, kClientHeight);
    FollowScreenScale(*this);
    setBackgroundRole(QPalette::Button);
    setFont(WindowFont());
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral("Что считает TROV, его версия и автор"));

    Label1 = AddLabel(QStringLiteral("Программа TROV вычесляет"), 16, 8);
    Label2 = AddLabel(QStringLiteral("сумму, разность, произведение"), 8, 24);
    Label3 = AddLabel(QStringLiteral("и частное двух чисел."), 32, 40);
    Label4 = AddLabel(QStringLiteral("TROV v1.0 by"), 40, 72);
    for (QLabel* label : {Label1, Label2, Label3}) {
        label->setAccessibleDescription(QStringLiteral("Что считает программа"));
    }
    Label4->setAccessibleDescription(QStringLiteral("Название и версия программы"));

    BuildLink();

    BitBtn1 = new TOkButton(this);
    BitBtn1->setGeometry(56, 96, 75, 25);
    BitBtn1->setAccessibleName(QStringLiteral("OK"));
    BitBtn1->setAccessibleDescription(QStringLiteral("Закрывает окно «О программе»"));
    BitBtn1->setFocus();

    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    BrowseURL1 = new TBrowseURL(ActionList1);
    BrowseURL1->setObjectName(QStringLiteral("BrowseURL1"));
    BrowseURL1->URL = QStringLiteral("mailto:") + QString::fromUtf8(kAuthorEmail);

    BindEvents();
}

// The author's handle as a link: the window font, underlined, in the link colour.
void TForm2::BuildLink() {
    Label5 = new TLinkLabel(QStringLiteral("YELK"), this);
    QFont linkFont = WindowFont();
    linkFont.setUnderline(true);
    Label5->setFont(linkFont);
    Label5->setForegroundRole(QPalette::WindowText);
    Label5->SetFontColor(kLinkColor);
    Label5->move(112, 72);
    Label5->adjustSize();
    Label5->setAccessibleName(QStringLiteral("YELK, написать автору"));
    Label5->setAccessibleDescription(QStringLiteral("Открывает новое письмо автору"));
}

void TForm2::BindEvents() {
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(Label5, &TLinkLabel::Clicked, this, [this] { Label5Click(Label5); });
    connect(Label5, &TLinkLabel::MouseMoved, this,
            [this](Qt::KeyboardModifiers shift, const QPoint& position) {
                Label5MouseMove(Label5, shift, position.x(), position.y());
            });
    connect(Label5, &TLinkLabel::MouseLeft, this, [this] { Label5MouseLeave(Label5); });
}

QLabel* TForm2::AddLabel(const QString& text, int left, int top) {
    auto* label = new QLabel(text, this);
    // Labels draw in the window-text colour, not in the button-text colour that the window's
    // button-face background would give them.
    label->setForegroundRole(QPalette::WindowText);
    label->move(left, top);
    label->adjustSize();
    label->setAccessibleName(text);
    return label;
}

int TForm2::ShowModal() {
    if (showingModal_ || isVisible()) {
        return 0;
    }
    // Once the window closes, the window that was active is active again, with its focus.
    const TActivationKeeper keepActivation;
    AddOwnTitleBarWhereNeeded(*this);
    if (!placed_) {
        CentreOnActiveScreen(*this);
        placed_ = true;
    }
    BitBtn1->setFocus();

    showingModal_ = true;
    int result = exec();
    showingModal_ = false;
    if (result != kResultOk && result != kResultClosed) {
        // The loop was ended from outside (the application is ending): that counts as closing.
        hide();
        result = kResultClosed;
    }
    return result;
}

void TForm2::Label5Click(QObject* /*Sender*/) {
    BrowseURL1->Execute();
}

void TForm2::Label5MouseMove(QObject* /*Sender*/, Qt::KeyboardModifiers /*Shift*/, int /*X*/,
                             int /*Y*/) {
    Label5->SetFontColor(kLinkHoverColor);
}

void TForm2::Label5MouseLeave(QObject* /*Sender*/) {
    Label5->SetFontColor(kLinkColor);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();  // the window has no cancel button: Esc leaves it open
        return;
    }
    if (IsEnterKey(*event)) {
        // Handled here in full: the dialog's own handling would take Ctrl+keypad Enter too.
        if (!IsEnterWithout(*event, kNotOkEnter)) {
            event->ignore();
            return;
        }
        event->accept();
        if (BitBtn1->isVisible() && BitBtn1->isEnabled()) {
            BitBtn1->click();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
    // The close box, Alt+F4 and the window menu's Close.
    if (isVisible()) {
        done(kResultClosed);
    }
    event->accept();
}

void TForm2::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // The pointer can no longer rest on the link.
    Label5MouseLeave(Label5);
}

}  // namespace trov
