#include "LogArea.h"

#include <QTextCursor>
#include <QTextDocument>

#include "LogLayout.h"

namespace trov {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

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
}

void TLogArea::AppendLine(const QString& line) {
    // The document keeps a line break as a block boundary, so a line ends a block.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
    cursor.insertBlock();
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
