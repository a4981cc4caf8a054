// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QGroupBox>
#include <QRect>
#include <QString>

#include "EditInput.h"

class QLabel;
class QPushButton;

namespace trov {

// "MS Sans Serif" at the given pixel size. Where that family is missing, Nimbus Sans, whose
// letters have nearly the same widths, so that every caption fits the place laid out for it;
// failing both, the system's sans-serif.
QFont SansSerifFont(int pixelSize);

// The font of both windows: that family at 11 pixels.
QFont WindowFont();

// The window font as the edit boxes use it: without the optional shaping of simple scripts
// (kerning, ligatures), which shows numbers and the usual texts exactly as the window font does
// but lays out a long text in about half the time. An edit box lays out its whole line on every
// change and every paint, so this is what a key costs in a box that holds a megabyte.
QFont EditFont();

// A group box that the arrow keys can move the focus onto, but which shows no focus mark.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The controls of the main window, built with the settings common to their kind. Each gets its
// object name, its parent and its place.

// A label in the window font that sizes itself to its caption on one line and never wraps.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top);

// An edit box holding "0", in its own copy of the window font, on a white background.
TEdit* NewEdit(QWidget* parent, const QString& name, const QRect& geometry);

// A push button that is neither a default nor a cancel button, reached by Tab and by a click.
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& geometry);

// A group box that Tab skips; the arrow keys reach it.
TGroupBox* NewGroupBox(QWidget* parent, const QString& name, const QString& title,
                       const QRect& geometry);

// Sets a label's caption and lets the label take the width of its text. A label never wraps:
// what lies beyond its parent's edge is cut off there. Setting the caption it has changes
// nothing.
void SetCaption(QLabel* label, const QString& caption);

// Sets an edit box's text; setting the text it has changes nothing, not even the selection.
void SetText(TEdit* edit, const QString& text);

}  // namespace trov
