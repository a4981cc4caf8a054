// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The floor for any Qt Widgets program: one empty top-level window, shown and idle.
// With --text the window also shows one short Cyrillic label: the floor for a window that
// shows any text, which pays for the font system (fontconfig, FreeType, HarfBuzz) at start.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("TROV start-up floor"));
    window.resize(410, 164);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* label = new QLabel(QStringLiteral("Считать"), &window);
        label->move(16, 16);
    }
    window.show();
    return app.exec();
}
