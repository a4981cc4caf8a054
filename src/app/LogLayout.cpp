#include "LogLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace trov {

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

}  // namespace trov
