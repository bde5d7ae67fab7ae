/*
 * Supplies the credit line and the site's name, from which the full address is built.
 */
#include "document/Author.h"

namespace Author {

QString credit()
{
    return QStringLiteral("Hecho con cariño por el equipo de Vantrope");
}

QString website()
{
    return QStringLiteral("vantrope.app");
}

QUrl url()
{
    return QUrl(QStringLiteral("https://") + website());
}

} // namespace Author
