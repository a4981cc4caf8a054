#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace trov {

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

}  // namespace trov
