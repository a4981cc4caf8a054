#pragma once

#include <QGroupBox>
#include <QLineEdit>

namespace trov {

// A single-line edit box that selects its whole text whenever the keyboard focus moves into it
// other than by a mouse click (Tab, Shift+Tab, an arrow key, the program itself). A click
// places the caret; getting the focus back with its window keeps the selection as it was.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A group box that the arrow keys can move the focus onto, but which shows no focus mark.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace trov
