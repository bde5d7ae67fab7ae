/*
 * Turns raw stored or imported values into ones the program can use, falling back or refusing
 * where a value does not fit. The functions share no state, but order matters for paths:
 * expandTilde has to run before folder, which refuses anything that is not absolute.
 */
#include "services/SettingsRules.h"

#include "document/Color.h"
#include "document/Palette.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>

#include <algorithm>
#include <cmath>

double SettingsRules::strokeWidth(double points)
{
    // std::clamp would hand NaN straight back, because every comparison with it is false.
    if (std::isnan(points))
        return 4;
    return std::clamp(points, 1.0, 20.0);
}

qint64 SettingsRules::gradient(double index)
{
    if (std::isnan(index))
        return 0;
    // The lower bound keeps -1 as a legal value. The cast then drops any fraction, so 2.7 becomes
    // 2.
    return qint64(std::clamp(index, -1.0, double(Palette::gradients().size() - 1)));
}

QColor SettingsRules::color(const QString &hex)
{
    return colorFromHex(hex).value_or(Palette::annotation().first().color);
}

std::optional<QString> SettingsRules::folder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // A NUL cuts the path short on its way to the file system, and no one types the others.
    const auto control = [](QChar c) { return c.category() == QChar::Other_Control; };
    if (std::any_of(path.begin(), path.end(), control) || isTakenByNonFolder(path))
        return std::nullopt;
    return path;
}

bool SettingsRules::isTakenByNonFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString SettingsRules::expandTilde(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    // For "~user/x" the slash is at 5, so mid(1, 4) gives "user" and the rest is "/x". Without a
    // slash, -1 takes everything after the tilde.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    if (user.isEmpty())
        return QDir::homePath() + rest;
    const passwd *entry = getpwnam(user.toLocal8Bit().constData());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) + rest : path;
}
