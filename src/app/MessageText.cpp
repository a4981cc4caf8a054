#include "MessageText.h"

#include <QMessageBox>
#include <QTextEdit>

namespace trov {
namespace {

// The excerpt of a long message: this many characters from its start and from its end, in
// lines of at most kExcerptLineLength characters.
constexpr qsizetype kExcerptHead = 240;
constexpr qsizetype kExcerptTail = 120;
constexpr qsizetype kExcerptLineLength = 60;

const QString kEllipsisLine = QStringLiteral("\n\u2026\n");

// The length of a cut at `length` characters from the start of `text`, made shorter by one
// where it would part a surrogate pair.
qsizetype StartLength(const QString& text, qsizetype length) {
    return length > 0 && text.at(length - 1).isHighSurrogate() ? length - 1 : length;
}

// The same for a cut `length` characters before the end of `text`.
qsizetype EndLength(const QString& text, qsizetype length) {
    return length > 0 && text.at(text.size() - length).isLowSurrogate() ? length - 1 : length;
}

// Breaks every line of `text` longer than kExcerptLineLength characters into lines of that
// length (a surrogate pair kept whole).
QString BrokenLines(const QString& text) {
    QString broken;
    broken.reserve(text.size() + text.size() / kExcerptLineLength + 1);
    qsizetype column = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            column = 0;
        } else if (column >= kExcerptLineLength && !c.isLowSurrogate()) {
            broken += QLatin1Char('\n');
            column = 0;
        }
        broken += c;
        ++column;
    }
    return broken;
}

}  // namespace

QString ShownMessageText(const QString& message) {
    if (message.size() <= kWholeMessageLimit) {
        return message;
    }
    const QString head = message.left(StartLength(message, kExcerptHead));
    const QString tail = message.right(EndLength(message, kExcerptTail));
    return BrokenLines(head) + kEllipsisLine + BrokenLines(tail);
}

void SetMessageText(QMessageBox& box, const QString& message) {
    if (message.size() <= kWholeMessageLimit) {
        box.setText(message);
        return;
    }
    box.setText(ShownMessageText(message));
    box.setDetailedText(message);
    // The whole message breaks anywhere: word wrap would cost time in the square of the
    // length of a long word.
    if (auto* details = box.findChild<QTextEdit*>()) {
        details->setWordWrapMode(QTextOption::WrapAnywhere);
    }
}

}  // namespace trov
