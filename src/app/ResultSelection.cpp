// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "ResultSelection.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <trov/Calculation.h>

namespace trov {
namespace {

const QString kNameSeparator =
    QString::fromUtf8(kCaptionSeparator.data(), static_cast<qsizetype>(kCaptionSeparator.size()));

// What the user selects is offered to middle-click pastes too, as selected text is on X11.
void OfferSelection(QLabel* label) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && label->hasSelectedText()) {
        clipboard->setText(label->selectedText(), QClipboard::Selection);
    }
}

// The label's context menu: Copy and Select All, in the texts and with the keys of Qt's own
// menus for selectable text, and so in the user's language when Qt's translations are loaded.
void ShowContextMenu(QLabel* label, const QPoint& where) {
    auto* menu = new QMenu(label);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy =
        menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), label,
                        [label] { QGuiApplication::clipboard()->setText(label->selectedText()); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(label->hasSelectedText());
    menu->addSeparator();
    QAction* all = menu->addAction(
        QCoreApplication::translate("QWidgetTextControl", "Select All"), label, [label] {
            label->setSelection(0, static_cast<int>(label->text().size()));
            OfferSelection(label);
        });
    all->setShortcut(QKeySequence::SelectAll);
    menu->popup(where);
}

// A double click selects the number rather than the word under the pointer, which would stop
// at the sign, the decimal separator or the exponent. The label's own handling offers no
// context menu for plain text, so it gets one here.
class TResultLabelMouse : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label) {
            return false;
        }
        if (event->type() == QEvent::ContextMenu) {
            ShowContextMenu(label, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            label->setSelection(0, NumberLength(label->text()));
            OfferSelection(label);
            return true;
        }
        return false;
    }
};

}  // namespace

int NumberLength(const QString& caption) {
    const qsizetype end = caption.indexOf(kNameSeparator);
    return static_cast<int>(end < 0 ? caption.size() : end);
}

void MakeResultSelectable(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::ClickFocus);
    label->installEventFilter(new TResultLabelMouse(label));
}

}  // namespace trov
