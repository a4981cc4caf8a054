#include "EditColours.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "ReadableColours.h"

namespace trov {
namespace {

// The least contrast of the selected text on the selection that the palette's own pair is kept
// at: the default light palettes pair white with a mid blue at about 3.7:1.
constexpr double kSelectionContrast = 3.0;

// Re-applies the colours whenever the palette that the box inherits changes.
class TWhiteBoxColours : public QObject {
public:
    explicit TWhiteBoxColours(QWidget* box) : QObject(box), box_(box) { Apply(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && !applying_ &&
            (event->type() == QEvent::PaletteChange ||
             event->type() == QEvent::ApplicationPaletteChange ||
             event->type() == QEvent::ParentChange)) {
            Apply();
        }
        return false;
    }

private:
    QPalette Surrounding() const {
        const QWidget* parent = box_->parentWidget();
        return parent ? parent->palette() : QApplication::palette(box_);
    }

    void Apply() {
        // Setting the palette sends the box a palette change of its own, which is not ours.
        applying_ = true;
        box_->setPalette(WhiteBoxPalette(Surrounding()));
        applying_ = false;
    }

    QWidget* box_;
    bool applying_ = false;
};

}  // namespace

QPalette WhiteBoxPalette(const QPalette& surrounding) {
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor white(Qt::white);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Text,
                         ReadableOn(surrounding.color(group, QPalette::Text), white));
        const QColor highlight = surrounding.color(group, QPalette::Highlight);
        QColor selected = surrounding.color(group, QPalette::HighlightedText);
        if (ContrastRatio(selected, highlight) < kSelectionContrast) {
            selected = ReadableOn(selected, highlight);
        }
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, selected);
    }
    return palette;
}

void KeepReadableOnWhite(QWidget* box) {
    box->installEventFilter(new TWhiteBoxColours(box));
}

}  // namespace trov
