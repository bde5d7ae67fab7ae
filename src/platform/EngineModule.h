#pragma once

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QString>
#include <QtDebug>

// Code that needs a heavy library (Tesseract, libheif) is built as a module or a program of its
// own and loaded or started on first use, so the program waits in the tray without those
// libraries in memory. A module sits in `installedDirectory` (relative to the program's folder)
// once installed, and in `buildDirectory` in the build tree.
inline QString engineModulePath(const QString &fileName, const QString &installedDirectory,
                                const QString &buildDirectory)
{
    const QDir programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString path = QDir(programFolder.filePath(installedDirectory)).filePath(fileName);
    return QFileInfo::exists(path) ? path : QDir(buildDirectory).filePath(fileName);
}

// Null when the module or the symbol is missing.
inline QFunctionPointer resolveInEngineModule(const QString &fileName, const QString &installedDirectory,
                                              const QString &buildDirectory, const char *symbol)
{
    const QString path = engineModulePath(fileName, installedDirectory, buildDirectory);
    // The module stays loaded for the rest of the run: a QLibrary going away does not unload it.
    QLibrary library(path);
    const QFunctionPointer function = library.resolve(symbol);
    if (!function)
        qWarning().noquote() << "cannot load" << symbol << "from" << path << ":" << library.errorString();
    return function;
}
