// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Application.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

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
