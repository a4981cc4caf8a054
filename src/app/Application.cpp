#include "Application.h"

#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <clocale>
#include <exception>

#include <trov/Errors.h>
#include <trov/NumberText.h>

#include "ActivationKeeper.h"
#include "ErrorBox.h"
#include "MessageText.h"
#include "WindowPlacement.h"

// The program's resources live in the static library trov_app; a static library's resources
// must be registered by name, from outside any namespace.
static void RegisterProgramResources() {
    Q_INIT_RESOURCE(trov);
}

namespace trov {
namespace {

constexpr char kProgramIcon[] = ":/icons/trov-32.png";

TApplication::MessageBoxPresenter& Presenter() {
    static TApplication::MessageBoxPresenter presenter;
    return presenter;
}

// The text an error shows. Errors that are not the program's own still end a command and are
// reported like the others, rather than ending the program.
QString MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) {
        return QString::fromStdString(own->Message());
    }
    return QString::fromLocal8Bit(error.what());
}

// Centres a window again at its first activation if its frame has turned out to be other than
// the one it was centred with, and it still stands where it was put.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget& window, QSize assumedFrame)
        : QObject(&window), window_(window), assumedFrame_(assumedFrame), placedAt_(window.pos()) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            const QSize frame = FrameSize(window_);
            if (frame != assumedFrame_ && window_.pos() == placedAt_) {
                const QScreen* primary = QGuiApplication::primaryScreen();
                window_.move(CentredTopLeft(primary->geometry(), frame));
            }
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    QSize assumedFrame_;
    QPoint placedAt_;
};

}  // namespace

void ShowCentredOnPrimaryScreen(QWidget& window) {
    // The size the window will show with: its layout settled, its own size computed.
    window.ensurePolished();
    if (QLayout* layout = window.layout()) {
        layout->activate();
    }
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    const QSize frame = FrameSize(window);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        window.move(CentredTopLeft(primary->geometry(), frame));
        new FrameCentring(window, frame);
    }
    window.show();
}

bool RunGuarded(const std::function<void()>& handling) {
    QString message;
    try {
        handling();
        return true;
    } catch (const std::exception& error) {
        message = MessageOf(error);
    }
    // Shown outside the handler, so that the box's own event loop runs with no error in flight.
    ShowErrorBox(message);
    return false;
}

char DecimalSeparatorFrom(const char* decimalPoint) {
    const bool oneByte = decimalPoint && decimalPoint[0] != '\0' && decimalPoint[1] == '\0';
    if (oneByte && static_cast<unsigned char>(decimalPoint[0]) < 0x80) {
        return decimalPoint[0];
    }
    return '.';
}

TApplication* Application() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // QApplication has called setlocale(LC_ALL, ""), so the C locale is the user's now.
    UpdateDecimalSeparator();
    RegisterProgramResources();
    setWindowIcon(QIcon(QString::fromLatin1(kProgramIcon)));
}

void TApplication::SetTitle(const QString& title) {
    title_ = title;
}

void TApplication::UpdateDecimalSeparator() {
    SetDecimalSeparator(DecimalSeparatorFrom(std::localeconv()->decimal_point));
}

bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        UpdateDecimalSeparator();
    }
    return QApplication::event(event);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        message = MessageOf(error);
    }
    ShowErrorBox(message);
    return true;
}

int TApplication::MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    if (Presenter()) {
        return Presenter()(text, caption, icon);
    }
    const TActivationKeeper keepActivation;

    // Owned by the active window, so that it opens over it, on its monitor.
    QMessageBox box(icon, caption, QString(), QMessageBox::Ok, keepActivation.ActiveWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);  // a message may quote any text the user typed
    SetMessageText(box, text);         // a long one by its start and end, the whole in details
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

void TApplication::SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    Presenter() = std::move(presenter);
}

}  // namespace trov
