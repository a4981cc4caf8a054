// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Controls.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <limits>

#include "EditInput.h"
#include "ReadableColours.h"

namespace trov {

QFont SansSerifFont(int pixelSize) {
    // Qt tries the families in this order; the style hint below counts only when neither is
    // installed.
    QFont font(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points, so the text does not grow with the screen's DPI and keeps fitting
    // controls placed at pixel coordinates.
    font.setPixelSize(pixelSize);
    return font;
}

QFont WindowFont() {
    return SansSerifFont(11);
}

QFont EditFont() {
    QFont font = WindowFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Sets a label's caption and lets the label take the width of its text. A label never wraps:
// what lies beyond its parent's edge is cut off there.
void SetCaption(QLabel* label, const QString& caption) {
    // The size is adjusted only along with a new text, so a later font change alone does not
    // resize the label here.
    if (label->text() != caption) {
        label->setText(caption);
        label->adjustSize();
    }
}

void SetText(TEdit* edit, const QString& text) {
    // Calling setText even with an equal text would move the cursor to the end and clear the undo
    // history.
    if (edit->text() != text) {
        edit->setText(text);
    }
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // With Qt's default, AutoText, a caption that looks like markup would be rendered as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->move(left, top);
    // Comes last, because SetCaption measures the label with the format and wrapping set above.
    SetCaption(label, caption);
    return label;
}

TEdit* NewEdit(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* edit = new TEdit(QStringLiteral("0"), parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setFont(EditFont());
    // Qt's own default would stop at 32767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());  // no limit: nothing is ever cut
    KeepReadableOnWhite(edit);
    KeepInputToOneLine(edit);
    return edit;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter would then
    // press it while it has the focus.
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

// Draws the box from the usual style option with the focus flag cleared, so only the picture
// changes: the widget still holds the focus and receives keys.
void TGroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

}  // namespace trov
