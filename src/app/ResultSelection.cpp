#include "ResultSelection.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace trov {
namespace {

const QString kNameSeparator = QStringLiteral(" - ");

// A double click selects the number rather than the word under the pointer, which would stop
// at the sign, the decimal separator or the exponent.
class TSelectNumberOnDoubleClick : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) {
            return false;
        }
        auto* label = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!label || mouse->button() != Qt::LeftButton) {
            return false;
        }
        label->setSelection(0, NumberLength(label->text()));
        return true;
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
    label->installEventFilter(new TSelectNumberOnDoubleClick(label));
}

}  // namespace trov
