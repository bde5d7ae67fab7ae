#include "services/JsonSettingsFormat.h"

#include "platform/file/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 largestFile = 1 << 20;

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.read(largestFile + 1);
    if (bytes.size() > largestFile)
        return false;
    if (bytes.trimmed().isEmpty())
        return true; // a new, empty store
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

// A false return keeps QSettings from committing the new file, so the old one stays.
bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QJsonDocument document(QJsonObject::fromVariantMap(map));
    QByteArray bytes = document.toJson(QJsonDocument::Indented);
    // Indenting a deeply nested store can take it past what readJson accepts; a store we wrote
    // must never be set aside as unreadable at the next start.
    if (bytes.size() > largestFile)
        bytes = document.toJson(QJsonDocument::Compact);
    return bytes.size() <= largestFile && AtomicFile::writeAll(device, bytes);
}

} // namespace

QSettings::Format jsonSettingsFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

bool isUnreadableSettingsFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (!info.isFile())
        return true;
    // One we may not open is not damaged: QSettings reports it as an access error.
    QFile file(path);
    QSettings::SettingsMap map;
    return file.open(QIODevice::ReadOnly) && !readJson(file, map);
}
