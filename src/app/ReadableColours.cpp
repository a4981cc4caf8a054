#include "ReadableColours.h"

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

}  // namespace trov
