/*
 * Gathers log lines and turns numbers into their text. note() adds to the list and writeTo() saves
 * what has gathered so far without emptying it; the static formatters touch none of that state.
 */
#include "selftest/SelfTestLog.h"

#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

void SelfTestLog::note(const QString &line)
{
    m_lines.append(line);
    const QByteArray bytes = QStringLiteral("[selftest] %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Standard output to a pipe or file is block-buffered, so without the flush a hang would
    // swallow the last lines.
    std::fflush(stdout);
}

bool SelfTestLog::writeTo(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = m_lines.join(QLatin1Char('\n')).toUtf8();
    // Leaving before commit() makes QSaveFile drop its temporary file, and a file already at the
    // path stays as it was.
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

QString SelfTestLog::boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString SelfTestLog::whole(qreal value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double truncated = std::trunc(value);
    // -0.4 truncates to -0.0, which equals 0 and is replaced, giving "0".
    return QString::number(truncated == 0 ? 0.0 : truncated, 'f', 0); // no "-0"
}

QString SelfTestLog::size(QSizeF size)
{
    return whole(size.width()) + QLatin1Char('x') + whole(size.height());
}

QString SelfTestLog::point(QPointF point)
{
    return whole(point.x()) + QLatin1Char(',') + whole(point.y());
}

QString SelfTestLog::point(std::optional<QPointF> point)
{
    return point ? SelfTestLog::point(*point) : QStringLiteral("-");
}

QString SelfTestLog::scale(qreal value)
{
    // The shortest digits that read back as the same number: 2 gives "2" and then "2.0", while 1.5
    // and exponent forms stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}
