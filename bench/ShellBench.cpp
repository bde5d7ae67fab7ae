// How fast the program is in the tray after it starts, and how much memory it holds while it
// waits there. It starts its own X server with a window manager (openbox), an XEmbed tray host
// (trayer) and a session bus, then launches the real program several times on fresh settings:
// the time runs from the launch to the moment the tray item is embedded in the host; the memory
// is read after ten idle seconds. Then it quits the program twenty times as a user does, by
// Ctrl+Q in an editor with an arrow drawn on a 4K image and by "Salir de Vantrope" in the tray
// menu, timed from the key to the process's end.
#include "Timing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int launches = 5;
constexpr int idleSeconds = 10;
constexpr int quits = 20;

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

std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributesOf(xcb_connection_t *c,
                                                                                      xcb_window_t window)
{
    return {xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free};
}

// Where a window of ours sits, mapped, inside a window other than the root: the tray host has
// embedded the item there.
std::optional<QPoint> trayItem(xcb_connection_t *c, xcb_window_t window, int depth = 0)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (depth > 0 && windowClass(c, children[i]) == "vantrope") {
            const auto attributes = attributesOf(c, children[i]);
            std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
                xcb_translate_coordinates_reply(
                    c, xcb_translate_coordinates(c, children[i], tree->root, 0, 0), nullptr),
                &std::free);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && place)
                return QPoint(place->dst_x, place->dst_y);
        }
        if (depth < 3)
            if (const std::optional<QPoint> found = trayItem(c, children[i], depth + 1))
                return found;
    }
    return std::nullopt;
}

// Whether a menu of ours is open: a mapped window of ours that bypasses the window manager.
bool menuShown(xcb_connection_t *c, xcb_window_t root)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = attributesOf(c, children[i]);
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && windowClass(c, children[i]) == "vantrope")
            return true;
    }
    return false;
}

void xdotool(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished();
}

// Waits up to ten seconds for `done`.
template <typename Condition>
bool waitFor(Condition done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::msleep(5);
    }
    return true;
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
        while (!trayItem(c, root) && clock.elapsed() < 10000)
            QThread::usleep(1000);
        starts.push_back(clock.nsecsElapsed() / 1e6);
        if (run == launches - 1) {
            QThread::sleep(idleSeconds);
            idle = memoryOf(vantrope->processId());
        }
        stop(vantrope);
        while (trayItem(c, root))
            QThread::msleep(10);
    }

    // Quitting, alternately from an editor and from the tray menu.
    // Noise: as slow to encode as a busy screen.
    const QString image = scratch.filePath(QStringLiteral("shot.png"));
    QImage noise(3840, 2160, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = seed = seed * 1664525u + 1013904223u;
    }
    noise.save(image, "png", 0);
    std::vector<double> quitTimes;
    for (int run = 0; run < quits; ++run) {
        QProcessEnvironment own = environment;
        own.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("home0/config")));
        own.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("home0/data")));
        const bool fromEditor = run % 2 == 0;
        QProcess *vantrope =
            startProcess(program, fromEditor ? QStringList{"--open", image} : QStringList{}, own);
        std::optional<QPoint> item;
        if (!waitFor([&] { return (item = trayItem(c, root)).has_value(); })) {
            std::fprintf(stderr, "the tray item did not show\n");
            return 1;
        }
        QElapsedTimer clock;
        if (fromEditor) {
            xdotool(environment, {"search", "--sync", "--pid", QString::number(vantrope->processId()), "--name", "shot",
                                  "windowactivate", "--sync"});
            xdotool(environment, {"mousemove", "800", "500", "mousedown", "1", "mousemove", "900", "560", "sleep",
                                  "0.1", "mousemove", "1000", "620", "mouseup", "1", "sleep", "0.3"});
            clock.start();
            xdotool(environment, {"key", "ctrl+q"});
        } else {
            xdotool(environment, {"mousemove", QString::number(item->x() + 4), QString::number(item->y() + 4),
                                  "click", "1"});
            if (!waitFor([&] { return menuShown(c, root); })) {
                std::fprintf(stderr, "the tray menu did not open\n");
                return 1;
            }
            // The last item is the web site; above it, past the credit line, "Salir de Vantrope".
            clock.start();
            xdotool(environment, {"key", "Up", "Up", "Return"});
        }
        vantrope->waitForFinished(10000);
        quitTimes.push_back(clock.nsecsElapsed() / 1e6);
        delete vantrope;
        waitFor([&] { return !trayItem(c, root); });
    }
    std::printf("  start to tray item shown   %7.1f ms median of %d (min %.1f, max %.1f)   target <= 300 ms\n",
                Timing::median(starts), launches, *std::min_element(starts.begin(), starts.end()),
                *std::max_element(starts.begin(), starts.end()));
    std::printf("  quit (Ctrl+Q, Salir)       %7.1f ms median of %d (max %.1f)\n", Timing::median(quitTimes),
                quits, *std::max_element(quitTimes.begin(), quitTimes.end()));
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
