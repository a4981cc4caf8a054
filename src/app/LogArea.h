// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace trov {

// The log area: a multi-line text box whose text is the result log. Its text is a sequence of
// lines each ended by CR LF, exactly as the program appended them, plus whatever the user typed
// into it (a line break typed by the user is a CR LF too). Word wrap breaks long lines on
// screen only; there are no scroll bars; Tab moves the focus on.
class TLogArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TLogArea(QWidget* parent = nullptr);

    // The text becomes empty.
    void Clear();
    // Puts line and CR LF at the very end of the text.
    void AppendLine(const QString& line);
    // After either of them, undo and redo reach only over what the user types from then on.
    // The whole text, every line break as CR LF.
    QString Text() const;

private:
    void ForgetEdits();
};

}  // namespace trov
