#pragma once

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

// Gives the offscreen platform the screens described in `json` (its configuration format); other
// platforms keep their own screens. Call before the QApplication exists.
inline void useOffscreenScreens(const char *json)
{
    static QTemporaryFile config;
    if (!config.open())
        qFatal("no temporary file for the screen configuration");
    config.write(json);
    config.flush();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}
