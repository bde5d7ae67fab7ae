#pragma once

class QCoreApplication;

// Qt's own texts (the file, colour and message dialogs, the context menus of text fields,
// key names) in Spanish whatever the system's language, since the whole interface is Spanish.
namespace QtTranslation {

// Installs Qt's Spanish catalogue on `app`, which owns it; false when it is not installed.
// Translators installed later take precedence over it.
bool installSpanish(QCoreApplication &app);

} // namespace QtTranslation
