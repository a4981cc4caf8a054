#pragma once

#include <QPlainTextDocumentLayout>
#include <QPointer>

class QWidget;

namespace trov {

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

}  // namespace trov
