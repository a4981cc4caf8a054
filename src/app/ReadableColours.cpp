// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace trov {
namespace {

double Linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The colour moved towards white by the given share of the way, from 0 (itself) to 255.
QColor TowardsWhite(const QColor& color, int share) {
    const auto mix = [share](int channel) { return channel + (255 - channel) * share / 255; };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDarkBackground(const QColor& background) {
    return ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
}

QColor ReadableOn(const QColor& preferred, const QColor& background) {
    if (ContrastRatio(preferred, background) >= kReadableContrast) {
        return preferred;
    }
    return IsDarkBackground(background) ? QColor(Qt::white) : QColor(Qt::black);
}

// Mixing with white keeps the hue and raises the luminance step by step, so the first share
// that reaches the contrast is the darkest such tint. On a dark background white itself
// reaches at least the square root of 21, about 4.58.
QColor LinkColourOn(const QColor& color, const QColor& background) {
    const QColor rgb = color.toRgb();
    if (!IsDarkBackground(background)) {
        return rgb;
    }
    for (int share = 0; share <= 255; ++share) {
        const QColor tint = TowardsWhite(rgb, share);
        if (ContrastRatio(tint, background) >= kReadableContrast) {
            return tint;
        }
    }
    return QColor(Qt::white);
}

namespace {

// The least contrast of the selected text on the selection that the palette's own pair is kept
// at: the default light palettes pair white with a mid blue at about 3.7:1.
constexpr double kSelectionContrast = 3.0;

// The colours of an edit box with a white background, taken from the palette around it.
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

void KeepReadableOnWhite(QWidget* box) {
    box->installEventFilter(new TWhiteBoxColours(box));
}

}  // namespace trov
