/*
 * Loads Qt's Spanish catalogue and installs it in the application.
 */
#include "shell/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslation {

bool installSpanish(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // Looks in Qt's translations folder for names such as qtbase_es_ES.qm, then the less specific
    // qtbase_es.qm.
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace QtTranslation
