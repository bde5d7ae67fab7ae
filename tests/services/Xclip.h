#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

// Reads the clipboard the way another program does. Our process serves the selection, so the
// event loop must keep running while xclip waits for the answer.
inline QByteArray xclip(const QString& target)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return process.readAllStandardOutput();
}
