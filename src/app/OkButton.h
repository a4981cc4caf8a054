// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QPushButton>

namespace trov {

// A push button of the standard OK kind: caption "OK" with a green tick to the left of it, the
// default button of its window and never a cancel button. Clicking it, Space while it has the
// focus, or Enter in its window (no Shift, Ctrl or Alt held; the window handles that key) end
// the window's modal showing with result 1.
class TOkButton : public QPushButton {
    Q_OBJECT
public:
    explicit TOkButton(QWidget* parent = nullptr);

    // The tick: a green one for the normal states and a grey outline for the disabled one,
    // drawn at whatever size and display scale the button asks for.
    static QIcon TickIcon();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace trov
