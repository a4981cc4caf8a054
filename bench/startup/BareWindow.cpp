// The floor for any Qt Widgets program: one empty top-level window, shown and idle.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("TROV start-up floor"));
    window.resize(410, 164);
    window.show();
    return app.exec();
}
