// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Application.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <trov/NumberText.h>

#include "MessageBox.h"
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

namespace {

// The toolkit's messages while the application object is being built: held back, so that
// nothing of them shows when the display cannot be opened, and passed on once it has been.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage>& HeldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

// A fatal message at this point is the platform plugin's: no display could be opened.
void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QString line = QStringLiteral("trov: no display could be opened (%1)\n")
                                 .arg(WhereTheDisplayWasLookedFor());
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    HeldMessages().push_back({type, QByteArray(context.category ? context.category : ""), text});
}

}  // namespace

std::unique_ptr<TApplication> OpenApplication(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    auto application = std::make_unique<TApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : std::exchange(HeldMessages(), {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previous(message.type, context, message.text);
    }
    return application;
}

QTranslator* InstallQtTranslations(const QLocale& locale, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Tries qtbase_ru_RU.qm, qtbase_ru.qm and so on for each language in the locale's list.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QTranslator* InstallQtTranslations() {
    return InstallQtTranslations(QLocale::system(),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void JoinDesktop() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    InstallQtTranslations();
}

}  // namespace trov
