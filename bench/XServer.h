#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A private X server for a benchmark: Xvfb of one screen size, optional RandR monitors,
// openbox, and optionally a compositing manager. Clients started through it run on it; all of
// them end with it.
class XServer {
public:
    XServer(const QString& size, const QStringList& monitors, bool compositing);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // What a user's session adds: a session bus (its address goes into the environment) and a
    // tray host (trayer) at the top right.
    void startSession();
    // Runs a client to its end.
    void run(const QString& program, const QStringList& args);
    // Starts a client that lives as long as the server.
    QProcess* start(const QString& program, const QStringList& args);
    const QProcessEnvironment& environment() const { return m_environment; }

private:
    QString m_display;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QList<QProcess*> m_processes;
};
