// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

namespace trov {

// A single-line edit box that selects its whole text whenever the keyboard focus moves into it
// other than by a mouse click (Tab, Shift+Tab, an arrow key, the program itself). A click
// places the caret; getting the focus back with its window, or from the menu bar (Alt, F10, a
// menu command chosen from the keyboard), keeps the selection and the caret as they were.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The selection as the menu bar took the focus: its anchor and its caret, in `text`.
    struct KeptSelection {
        QString text;
        int anchor;
        int caret;
    };
    std::optional<KeptSelection> keptSelection_;
};

// The first line of `pasted` that holds anything other than line breaks (CR, LF, or a Unicode
// line or paragraph separator), without its line break: what a single-line edit box takes of a
// pasted or dropped text. Line breaks alone give the empty text.
QString FirstLine(const QString& pasted);

// Makes an edit box take pasted text as single-line edit boxes do: a paste (Ctrl+V,
// Shift+Insert, the context menu, a middle click, a drop) inserts its first line (FirstLine).
// Typed text and text set by the program are untouched. Alt or Alt+Shift with a printable key
// types nothing: the key goes on to the window as an unused key.
void KeepInputToOneLine(QLineEdit* edit);

}  // namespace trov
