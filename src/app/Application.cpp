#include "Application.h"

#include <QEvent>
#include <QIcon>

#include <trov/NumberText.h>

#include "ErrorBox.h"
#include "SystemServices.h"

// The program's resources live in the static library trov_app; a static library's resources
// must be registered by name, from outside any namespace.
static void RegisterProgramResources() {
    Q_INIT_RESOURCE(trov);
}

namespace trov {
namespace {

constexpr char kProgramIcon[] = ":/icons/trov-32.png";

}  // namespace

char DecimalSeparatorFrom(const char* decimalPoint) {
    const bool oneByte = decimalPoint && decimalPoint[0] != '\0' && decimalPoint[1] == '\0';
    if (oneByte && static_cast<unsigned char>(decimalPoint[0]) < 0x80) {
        return decimalPoint[0];
    }
    return '.';
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // On POSIX systems QApplication has called setlocale(LC_ALL, ""), so the C locale is the
    // user's now.
    UpdateDecimalSeparator();
    FollowUserLocaleChanges(*this);
    RegisterProgramResources();
    setWindowIcon(QIcon(QString::fromLatin1(kProgramIcon)));
}

void TApplication::UpdateDecimalSeparator() {
    SetDecimalSeparator(UserDecimalSeparator());
}

bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        UpdateDecimalSeparator();
    }
    return QApplication::event(event);
}

// An event whose handling failed counts as handled: the error box has reported it.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace trov
