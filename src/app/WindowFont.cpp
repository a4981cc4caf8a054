/*
 * Builds the window font from a list of families tried in order.
 */
#include "WindowFont.h"

#include <QStringList>

namespace trov {

QFont SansSerifFont(int pixelSize) {
    QFont font(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Nimbus Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: controls sit at pixel positions, so text must not grow with the DPI.
    font.setPixelSize(pixelSize);
    return font;
}

QFont WindowFont() {
    return SansSerifFont(11);
}

}  // namespace trov
