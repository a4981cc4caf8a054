/*
 * Passes the desktop entry's name to Qt, then has Qt's translations installed.
 */
#include "DesktopIntegration.h"

#include <QGuiApplication>

#include "QtTranslations.h"

namespace trov {

void JoinDesktop() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    InstallQtTranslations();
}

}  // namespace trov
