// How fast the program is in the tray after it starts, and how much memory it holds while it
// waits there. It starts its own X server with a window manager (openbox), an XEmbed tray host
// (trayer) and a session bus, then launches the real program several times on fresh settings:
// the time runs from the launch to the moment the tray item is embedded in the host; the memory
// is read after ten idle seconds.
#include "Timing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int launches = 5;
constexpr int idleSeconds = 10;

QProcess *startProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto *process = new QProcess;
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted();
    return process;
}

void stop(QProcess *process)
{
    process->terminate();
    if (!process->waitForFinished(2000)) {
        process->kill();
        process->waitForFinished();
    }
    delete process;
}

// The instance part of the window's class ("vantrope" for ours).
QByteArray windowClass(xcb_connection_t *c, xcb_window_t window)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr),
        &std::free);
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    return value.left(value.indexOf('\0'));
}

// Whether a window of ours sits, mapped, inside a window other than the root: the
// tray host has embedded the item.
bool trayItemEmbedded(xcb_connection_t *c, xcb_window_t window, int depth = 0)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (depth > 0 && windowClass(c, children[i]) == "vantrope") {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return true;
        }
        if (depth < 3 && trayItemEmbedded(c, children[i], depth + 1))
            return true;
    }
    return false;
}

// Resident and proportional set sizes in KiB (shared pages count in full in the first).
std::pair<long, long> memoryOf(qint64 pid)
{
    const auto field = [](const QByteArray &text, const QByteArray &name) {
        const qsizetype at = text.indexOf(name);
        return at < 0 ? -1L : std::atol(text.constData() + at + name.size());
    };
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    status.open(QIODevice::ReadOnly);
    rollup.open(QIODevice::ReadOnly);
    return {field(status.readAll(), "VmRSS:"), field(rollup.readAll(), "\nPss:")};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = QStringLiteral(VANTROPE_EXECUTABLE);
    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("CANBERRA_DRIVER"), QStringLiteral("null"));
    QDir(scratch.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("runtime")));

    QTemporaryFile displayFile;
    displayFile.open();
    QProcess *server = startProcess(
        QStringLiteral("sh"),
        {"-c", QStringLiteral("exec Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 3>%1")
                   .arg(displayFile.fileName())},
        environment);
    QDeadlineTimer deadline(5000);
    while (displayFile.size() == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    const QString display = QStringLiteral(":") + QString::fromLatin1(displayFile.readAll()).trimmed();
    environment.insert(QStringLiteral("DISPLAY"), display);

    QProcess bus;
    bus.setProcessEnvironment(environment);
    bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    bus.waitForReadyRead(5000);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(bus.readLine()).trimmed());

    QProcess *windowManager = startProcess(QStringLiteral("openbox"), {}, environment);
    QThread::msleep(300);
    QProcess *tray = startProcess(QStringLiteral("trayer"),
                                  {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
                                  environment);
    QThread::msleep(500);

    xcb_connection_t *c = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    std::printf("Vantrope in the tray (Xvfb 1920x1080, openbox, trayer, private session bus)\n");
    std::vector<double> starts;
    std::pair<long, long> idle{0, 0};
    for (int run = 0; run < launches; ++run) {
        QProcessEnvironment own = environment;
        const QString home = scratch.filePath(QStringLiteral("home%1").arg(run % 2));
        own.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        own.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        QElapsedTimer clock;
        clock.start();
        QProcess *vantrope = startProcess(program, {}, own);
        while (!trayItemEmbedded(c, root) && clock.elapsed() < 10000)
            QThread::usleep(1000);
        starts.push_back(clock.nsecsElapsed() / 1e6);
        if (run == launches - 1) {
            QThread::sleep(idleSeconds);
            idle = memoryOf(vantrope->processId());
        }
        stop(vantrope);
        while (trayItemEmbedded(c, root))
            QThread::msleep(10);
    }
    std::printf("  start to tray item shown   %7.1f ms median of %d (min %.1f, max %.1f)   target <= 300 ms\n",
                Timing::median(starts), launches, *std::min_element(starts.begin(), starts.end()),
                *std::max_element(starts.begin(), starts.end()));
    std::printf("  resident after %d s idle    %7.1f MiB RSS, %.1f MiB PSS                 target <= 30 MiB\n",
                idleSeconds, idle.first / 1024.0, idle.second / 1024.0);

    xcb_disconnect(c);
    stop(tray);
    stop(windowManager);
    bus.kill();
    bus.waitForFinished();
    stop(server);
    return 0;
}
