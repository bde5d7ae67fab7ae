#include "shell/KeyNames.h"

#include <cstring>

QString KeyNames::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Qt names the modifiers of a key sequence's native text in this context.
    if (!context || std::strcmp(context, "QShortcut") != 0 || !sourceText)
        return {};
    // Qt's Spanish catalogue writes "Control"; the keyboard and the preferences say "Ctrl".
    if (std::strcmp(sourceText, "Ctrl") == 0)
        return QStringLiteral("Ctrl");
    if (std::strcmp(sourceText, "Shift") == 0)
        return QStringLiteral("Mayús");
    if (std::strcmp(sourceText, "Meta") == 0)
        return QStringLiteral("Super");
    return {};
}
