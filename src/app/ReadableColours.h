// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>

class QWidget;

namespace trov {

// Contrast between colours as the accessibility guidelines for the web measure it, and the
// choice of text colours that read on a given background.

// The relative luminance of a colour, from 0 (black) to 1 (white); alpha is ignored.
double RelativeLuminance(const QColor& color);

// The contrast ratio of two colours, from 1 (equal luminance) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// The contrast that normal text needs.
constexpr double kReadableContrast = 4.5;

// True when text reads better in white than in black on this background.
bool IsDarkBackground(const QColor& background);

// The preferred colour where it reaches the readable contrast on the background; otherwise
// black or white, whichever reads better there.
QColor ReadableOn(const QColor& preferred, const QColor& background);

// A colour of the given one's hue for text on the background: on a light background the colour
// itself; on a dark one the colour mixed with white, just enough to reach the readable
// contrast (white at most).
QColor LinkColourOn(const QColor& color, const QColor& background);

// Gives an edit box a white background with readable colours, and keeps them readable when
// the palette of the application or of the box's parent changes while the program runs: its
// text (and with it the caret) in the palette's text colour where that reads on white, in black
// otherwise; its selection in the palette's selection colours, with the selected text made
// readable where the palette's pair is not. On a light palette this is the palette itself.
void KeepReadableOnWhite(QWidget* box);

}  // namespace trov
