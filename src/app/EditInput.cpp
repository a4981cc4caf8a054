// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "EditInput.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace trov {
namespace {

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c == QChar(0x85);
}

// What a paste does: the selection is replaced by the first line of the text.
void InsertPasted(QLineEdit* edit, QClipboard::Mode mode) {
    if (edit->isReadOnly()) {
        return;
    }
    const QString line = FirstLine(QGuiApplication::clipboard()->text(mode));
    if (!line.isEmpty() || edit->hasSelectedText()) {
        edit->insert(line);
    }
}

// Alt or Alt+Shift with a key that would type a character; AltGr (Ctrl+Alt on Windows) types.
bool IsAltCharacter(const QKeyEvent& key) {
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if (!(held & Qt::AltModifier) || (held & (Qt::ControlModifier | Qt::MetaModifier))) {
        return false;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Shift+Insert, Ctrl+V and the paste key take the clipboard; on X11 Ctrl+Shift+Insert takes
// the selection, as the edit box does by itself.
bool HandlePasteKey(QLineEdit* edit, QKeyEvent* key) {
    if (!key->matches(QKeySequence::Paste)) {
        return false;
    }
    const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                           key->key() == Qt::Key_Insert &&
                           key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    InsertPasted(edit, selection ? QClipboard::Selection : QClipboard::Clipboard);
    return true;
}

// The Paste item of an edit box's own menu: named "edit-paste" in newer Qt versions, known by
// its text (the same translation as the menu's, before the tab and the key) in older ones.
QAction* PasteItem(QMenu* menu) {
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().section(QLatin1Char('\t'), 0, 0) == paste) {
            return action;
        }
    }
    return nullptr;
}

// The edit box's own menu, with its Paste taking the first line.
void ShowContextMenu(QLineEdit* edit, const QPoint& where) {
    QMenu* menu = edit->createStandardContextMenu();
    if (!menu) {
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* paste = PasteItem(menu)) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        QObject::connect(paste, &QAction::triggered, edit,
                         [edit] { InsertPasted(edit, QClipboard::Clipboard); });
    }
    menu->popup(where);
}

// A drop of text with a line break is handed on as a drop of its first line.
bool HandleDrop(QLineEdit* edit, QDropEvent* drop) {
    const QMimeData* data = drop->mimeData();
    if (!data || !data->hasText()) {
        return false;
    }
    const QString text = data->text();
    const QString line = FirstLine(text);
    if (line == text) {
        return false;
    }
    QMimeData firstLine;
    firstLine.setText(line);
    QDropEvent copy(drop->position(), drop->possibleActions(), &firstLine, drop->buttons(),
                    drop->modifiers());
    QCoreApplication::sendEvent(edit, &copy);
    drop->setDropAction(copy.dropAction());
    drop->setAccepted(copy.isAccepted());
    return true;
}

class TOneLineInput : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit) {
            return false;
        }
        switch (event->type()) {
            case QEvent::KeyPress:
                return HandleKey(edit, static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonRelease:
                return HandleMiddleClick(edit, static_cast<QMouseEvent*>(event));
            case QEvent::ContextMenu:
                ShowContextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            case QEvent::Drop:
                return HandleDrop(edit, static_cast<QDropEvent*>(event));
            default:
                return false;
        }
    }

private:
    static bool HandleKey(QLineEdit* edit, QKeyEvent* key) {
        if (IsAltCharacter(*key)) {
            key->ignore();  // handed on to the window, which has no use for it
            return true;
        }
        return HandlePasteKey(edit, key);
    }

    // A middle click pastes the selection where the press put the caret.
    static bool HandleMiddleClick(QLineEdit* edit, QMouseEvent* mouse) {
        if (mouse->button() != Qt::MiddleButton ||
            !QGuiApplication::clipboard()->supportsSelection()) {
            return false;
        }
        edit->deselect();
        InsertPasted(edit, QClipboard::Selection);
        return true;
    }
};

}  // namespace

QString FirstLine(const QString& pasted) {
    // A text copied from the end of a terminal line or a spreadsheet cell often starts with
    // a line break: the empty lines before the first one that holds anything are passed over.
    qsizetype start = 0;
    while (start < pasted.size() && IsLineBreak(pasted.at(start))) {
        ++start;
    }
    qsizetype end = start;
    while (end < pasted.size() && !IsLineBreak(pasted.at(end))) {
        ++end;
    }
    return pasted.mid(start, end - start);
}

void KeepInputToOneLine(QLineEdit* edit) {
    edit->installEventFilter(new TOneLineInput(edit));
}

namespace {

bool SelectsAllOnFocus(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:  // mouse, window activation, popups and the menu bar
            return false;
    }
}

}  // namespace

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (SelectsAllOnFocus(event->reason())) {
        selectAll();
    } else if (keptSelection_ && keptSelection_->text == text()) {
        setSelection(keptSelection_->anchor, keptSelection_->caret - keptSelection_->anchor);
    }
    keptSelection_.reset();
}

// The line edit drops its selection whenever the focus leaves it other than to a popup or
// another window, and the keys that follow in the menu bar drop it again. The menu bar takes
// the focus only while the keys go to it and then gives it back, as a menu opened with the
// mouse does without taking it: the selection is kept for that return.
void TEdit::focusOutEvent(QFocusEvent* event) {
    keptSelection_.reset();
    if (event->reason() == Qt::MenuBarFocusReason && hasSelectedText()) {
        const int start = selectionStart();
        const int end = selectionEnd();
        const bool caretAtStart = cursorPosition() == start;
        keptSelection_ =
            KeptSelection{text(), caretAtStart ? end : start, caretAtStart ? start : end};
    }
    QLineEdit::focusOutEvent(event);
}
}  // namespace trov
