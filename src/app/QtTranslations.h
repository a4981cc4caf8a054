#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

namespace trov {

// Loads Qt's own translations (the texts of the file dialog, of context menus and of standard
// buttons) for the locale's user-interface languages from the folder given, and installs them
// in the application. Returns the translator, owned by the application, or null when the folder
// holds no translation for those languages (the texts then stay English).
QTranslator* InstallQtTranslations(const QLocale& locale, const QString& folder);

// The same for the user's locale and the system's folder of Qt translations.
QTranslator* InstallQtTranslations();

}  // namespace trov
