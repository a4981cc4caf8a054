// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "LogArea.h"

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace trov {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The log area's document layout. Laying out a long line with word wrap is costly (a line of one
// long word costs time in the square of its length), and the log area normally lies outside the
// window's client area, where nobody sees it. So while `view` shows no part of itself on screen,
// no block is laid out: edits, the cursor and the text work on the document alone, and a block
// asked for its place reports an empty rectangle, as a folded block does. Once the view shows
// on screen, every block is laid out as it is painted, with word wrap, as usual.
class TLogLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    TLogLayout(QTextDocument* document, QWidget* view);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // True while the view shows nothing on screen.
    bool Deferred() const;

    QPointer<QWidget> view_;
};

TLogLayout::TLogLayout(QTextDocument* document, QWidget* view)
    : QPlainTextDocumentLayout(document), view_(view) {}

bool TLogLayout::Deferred() const {
    return !view_ || !view_->isVisible() || view_->visibleRegion().isEmpty();
}

QRectF TLogLayout::blockBoundingRect(const QTextBlock& block) const {
    if (block.isValid() && block.layout()->lineCount() == 0 && Deferred()) {
        return {};
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

// While deferred, the base class is not told of a change: for a change inside one block it
// would lay that block out at once. The changed blocks only lose their lines, and are laid out
// again when they are painted. The base class keeps no state that this leaves wrong: it counts
// the blocks to tell a change of their number, which it then sees at its next change.
void TLogLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    if (!Deferred()) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        return;
    }
    const QTextDocument* doc = document();
    const QTextBlock last = doc->findBlock(std::max(0, from + charsAdded - 1));
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        block.layout()->clearLayout();
        if (block == last) {
            break;
        }
    }
    emit update();
}

}  // namespace

TLogArea::TLogArea(QWidget* parent) : QPlainTextEdit(parent) {
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(new TLogLayout(text, viewport()));
    setDocument(text);
    text->setDefaultFont(font());  // as the edit's own document has it; later changes follow
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TLogArea::Clear() {
    if (!document()->isEmpty()) {
        clear();
    }
    ForgetEdits();
}

void TLogArea::AppendLine(const QString& line) {
    // The document keeps a line break as a block boundary, so a line ends a block.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
    cursor.insertBlock();
    ForgetEdits();
}

// Undo reaches back over the user's own typing only: what the program wrote is not an edit
// the user can take back half of (its text or its line break), since the saved log would then
// hold lines the program never wrote.
void TLogArea::ForgetEdits() {
    document()->clearUndoRedoStacks();
}

QString TLogArea::Text() const {
    // The raw text marks block boundaries with U+2029 and Shift+Enter line breaks with U+2028;
    // unlike toPlainText() it keeps every other character (no-break spaces included) as it is.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, kLineEnd);
    text.replace(QChar::LineSeparator, kLineEnd);
    return text;
}

}  // namespace trov

#include "LogArea.moc"
