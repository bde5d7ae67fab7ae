/*
 * Shortens a path for display by comparing it with the home folder as a whole folder name.
 */
#include "shell/preferences/HomePath.h"

QString abbreviatedHomePath(const QString& path, const QString& home)
{
    QString prefix = home;
    // A home of "/home/al/" is compared as "/home/al", while a lone "/" is kept.
    while (prefix.size() > 1 && prefix.endsWith(u'/'))
        prefix.chop(1);
    // A home of "/" would match every absolute path, so it shortens nothing.
    if (prefix.isEmpty() || prefix == u"/" || !path.startsWith(prefix))
        return path;
    if (path.size() == prefix.size() || path.at(prefix.size()) == u'/')
        return u'~' + path.mid(prefix.size());
    return path;
}
