#pragma once

#include <QFile>
#include <QtGlobal>
#include <QString>
#include <QTemporaryDir>

// A home of the test program's own: HOME, and the XDG config, data and cache folders inside
// it, all in one temporary folder. The settings, their saved copy and the default capture
// folder then never reach the user's, nor another test's running alongside; a program the
// test launches inherits the folders with the environment. The XDG folders are not where
// HOME alone would put them, so a test can tell that the program follows them.
//
// Make one before the application object and before anything takes the default folders,
// which are read once per process: at namespace scope in a Qt Test program, whose main makes
// the application.
class PrivateHome
{
public:
    // `home`, when given, is HOME instead of the temporary folder: a path that need not exist,
    // for tests that spell out paths under it.
    explicit PrivateHome(const QString &home = QString())
    {
        // Without its folder the variables would be empty, and Qt would fall back on the user's.
        if (!m_folder.isValid())
            qFatal("no temporary folder for the test's home: %s", qPrintable(m_folder.errorString()));
        qputenv("HOME", QFile::encodeName(home.isEmpty() ? path() : home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(filePath(QStringLiteral("cache"))));
    }

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // The program's settings store.
    QString storePath() const { return filePath(QStringLiteral("config/Vantrope/Vantrope.json")); }

private:
    QTemporaryDir m_folder;
};
