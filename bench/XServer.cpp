/*
 * Brings up a throwaway X display as a set of child processes and tears it down again. The
 * constructor starts the server first, learns its display number and puts it into m_environment,
 * which start() and run() hand to each child they launch, so the number has to be there before any
 * client starts. start() also records its processes in m_processes, the list the destructor works
 * through.
 */
#include "XServer.h"

#include <QDeadlineTimer>
#include <QTemporaryFile>
#include <QThread>

XServer::XServer(const QString& size, const QStringList& monitors, bool compositing)
{
    QTemporaryFile displayFile;
    displayFile.open();
    // The shell is there for the redirection of descriptor 3 into the file. With exec, Xvfb takes
    // the shell's place, so a later kill() hits the server itself.
    start(QStringLiteral("sh"), {"-c", QStringLiteral("exec Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 %1x24 "
                                                      "3>%2 2>/dev/null")
                                           .arg(size, displayFile.fileName())});
    QDeadlineTimer deadline(5000);
    // Xvfb writes its display number once it is ready for clients, so a non-empty file also means
    // it can be used.
    while (displayFile.size() == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    m_display = QStringLiteral(":") + QString::fromLatin1(displayFile.readAll()).trimmed();
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    for (const QString& monitor : monitors)
        run(QStringLiteral("xrandr"), QStringList{"--setmonitor"} + monitor.split(' '));
    start(QStringLiteral("openbox"), {});
    // Windows mapped before the window manager runs would stay unmanaged.
    QThread::msleep(500);
    if (compositing)
        start(QStringLiteral("xcompmgr"), {});
}

XServer::~XServer()
{
    // Last started goes first: the clients end before Xvfb, the first entry.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->kill();
        (*it)->waitForFinished();
        delete *it;
    }
}

void XServer::startSession()
{
    QProcess* bus = start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    bus->waitForReadyRead(5000);
    // Set before trayer starts, because a process gets the environment as it is at its start.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(bus->readLine()).trimmed());
    start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                                     "--transparent", "false"});
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QProcess tree;
        tree.setProcessEnvironment(m_environment);
        tree.start(QStringLiteral("xwininfo"), {"-root", "-tree"});
        tree.waitForFinished();
        // xwininfo prints window names in quotes. Returns once the tray window exists, or after
        // five seconds without it.
        if (tree.readAllStandardOutput().contains("\"trayer\""))
            return;
        QThread::msleep(50);
    }
}

void XServer::run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    process.waitForFinished(-1);
}

QProcess* XServer::start(const QString& program, const QStringList& args)
{
    auto* process = new QProcess;
    process->setProcessEnvironment(m_environment);
    process->start(program, args);
    process->waitForStarted();
    m_processes.append(process);
    return process;
}
