#pragma once

#include <QObject>
#include <QPalette>

class QWidget;

namespace trov {

// The colours of an edit box with a white background, taken from the palette around it: its
// text (and with it the caret) in the palette's text colour where that reads on white, in black
// otherwise; its selection in the palette's selection colours, with the selected text made
// readable where the palette's pair is not. On a light palette this is the palette itself.
QPalette WhiteBoxPalette(const QPalette& surrounding);

// Gives an edit box a white background with readable colours, and keeps them readable when
// the palette of the application or of the box's parent changes while the program runs.
void KeepReadableOnWhite(QWidget* box);

}  // namespace trov
