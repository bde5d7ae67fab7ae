#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The self-test's log: every line is kept in memory and echoed at once to standard output as
// "[selftest] " + line, so a run that hangs still shows how far it got.
class SelfTestLog {
public:
    void note(const QString &line);
    const QStringList &lines() const { return m_lines; }
    // Writes the lines joined by line feeds, atomically; false when the file could not be written.
    bool writeTo(const QString &path) const;

    // Value formats of the log lines.
    static QString boolean(bool value);
    // Truncated towards zero; a value that is not finite is written as it is, never cast.
    static QString whole(qreal value);
    static QString size(QSizeF size);
    static QString point(QPointF point);
    static QString point(std::optional<QPointF> point);
    // A scale always with its decimals: "2.0", "1.5".
    static QString scale(qreal value);

private:
    QStringList m_lines;
};
