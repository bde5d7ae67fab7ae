#include "platform/xdg/XdgAutostart.h"

#include "platform/file/AtomicFile.h"
#include "platform/file/FileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QString fileName = QStringLiteral("vantrope.desktop");
const QString entryGroup = QStringLiteral("[Desktop Entry]");
// A desktop file larger than this is not one we wrote.
constexpr qint64 largestFile = 64 * 1024;

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// One argument of an Exec value: in double quotes, with the characters that stay special
// inside them escaped, and "%" doubled so that it is not read as a field code.
QString quotedArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

// A value of string type in a desktop file: backslashes and line breaks escaped.
QString escapedValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': escaped += QStringLiteral("\\\\"); break;
        case u'\n': escaped += QStringLiteral("\\n"); break;
        case u'\t': escaped += QStringLiteral("\\t"); break;
        case u'\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QByteArray entryText(const QString& executable)
{
    const QStringList lines = {
        entryGroup,
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Vantrope"),
        QStringLiteral("Comment=Capturas y anotaciones"),
        QStringLiteral("Exec=") + XdgAutostart::execLine(executable),
        QStringLiteral("Icon=vantrope"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// The keys of the file's main group, as they stand (values not unescaped).
QHash<QString, QString> entryKeys(const QByteArray& text)
{
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString& rawLine : QString::fromUtf8(text).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == entryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals <= 0)
            continue;
        keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

XdgAutostart::XdgAutostart()
    : XdgAutostart(QCoreApplication::applicationFilePath(),
                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"))
{
}

XdgAutostart::XdgAutostart(const QString& executable, const QString& autostartFolder)
    : m_executable(executable), m_folder(autostartFolder)
{
}

QString XdgAutostart::filePath() const
{
    return QDir(m_folder).filePath(fileName);
}

QString XdgAutostart::execLine(const QString& executable)
{
    if (!executable.contains(u'%'))
        return escapedValue(quotedArgument(executable));
    // Launchers look the program up before they undo the "%%" escape (GLib drops an entry whose
    // program it cannot find), so such a path reaches the program as the shell's argument.
    return escapedValue(QStringLiteral("/bin/sh -c ") + quotedArgument(QStringLiteral("exec \"$0\"")) + u' '
                        + quotedArgument(executable));
}

bool XdgAutostart::isEnabled() const
{
    // Opening a FIFO in its place would wait for ever.
    QFile file(filePath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QHash<QString, QString> keys = entryKeys(file.read(largestFile));
    return keys.value(QStringLiteral("Exec")) == execLine(m_executable)
        && keys.value(QStringLiteral("Hidden")) != QStringLiteral("true")
        && keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) != QStringLiteral("false");
}

bool XdgAutostart::enable(QString* error)
{
    if (!QDir().mkpath(m_folder))
        return fail(error, QStringLiteral("No se pudo crear la carpeta «%1».").arg(m_folder));
    // A login that reads the file while it is being written sees the old one or the new one.
    QString reason;
    if (!AtomicFile::replace(filePath(), entryText(m_executable), &reason))
        return fail(error, QStringLiteral("No se pudo escribir «%1»: %2").arg(filePath(), reason));
    return true;
}

bool XdgAutostart::disable(QString* error)
{
    QFile file(filePath());
    if (!file.exists())
        return true;
    if (!file.remove())
        return fail(error, QStringLiteral("No se pudo borrar «%1»: %2").arg(filePath(), FileError::reason(file)));
    return true;
}
