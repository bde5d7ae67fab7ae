// From a capture hot key to what the user sees, measured from outside as another X client
// would: on a 3840x2160 Xvfb (openbox, a session bus, trayer as the tray host, the desktop image
// of DesktopImage.h in a window of another process) the real program runs on fresh settings, in
// the tray as users have it, and this process presses the keys through XTEST and watches the
// server:
// - area hot key to the overlay's first frame on screen: until a pixel of the screen turns to
//   the overlay's veiled picture (Escape then ends the overlay);
// - full-screen hot key to the PNG file complete in the capture folder (written atomically, so
//   the file appears only whole), with automatic copying off and on.
// Run: build-bench/bench/CaptureFlowBench
#include "Timing.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int runs = 17;
const QString screenSize = QStringLiteral("3840x2160");

// This process's view of the X server: keys through XTEST, pixels of the root.
class Watcher {
public:
    explicit Watcher(const QString &display)
    {
        m_c = xcb_connect(display.toLatin1().constData(), nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_c);
    }
    ~Watcher()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_c);
    }
    bool connected() const { return !xcb_connection_has_error(m_c); }

    // Presses the keys in order and releases them in reverse, as a person would.
    void press(std::initializer_list<xcb_keysym_t> keys)
    {
        std::vector<xcb_keycode_t> codes;
        for (xcb_keysym_t key : keys) {
            std::unique_ptr<xcb_keycode_t, decltype(&std::free)> code(xcb_key_symbols_get_keycode(m_symbols, key),
                                                                      &std::free);
            codes.push_back(code ? *code : 0);
        }
        for (xcb_keycode_t code : codes)
            xcb_test_fake_input(m_c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            xcb_test_fake_input(m_c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_c);
    }

    void movePointer(int x, int y)
    {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x), int16_t(y), 0);
        xcb_flush(m_c);
    }

    // The root's pixel, as on screen.
    quint32 pixel(int x, int y)
    {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(x), int16_t(y), 1, 1,
                                                   ~0u),
                                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < 4)
            return 0;
        return *reinterpret_cast<const quint32 *>(xcb_get_image_data(image.get())) & 0xFFFFFF;
    }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t *m_symbols = nullptr;
};

// Waits until `done` holds, polling as fast as the server answers; the time in ms, or -1.
template <typename Done>
double timeUntil(const QElapsedTimer &since, Done done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (done())
            return since.nsecsElapsed() / 1e6;
    }
    return -1;
}

void writeSettings(const QString &configHome, const QString &captures, bool autoCopy)
{
    QDir().mkpath(configHome + QStringLiteral("/Vantrope"));
    QFile file(configHome + QStringLiteral("/Vantrope/Vantrope.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral(R"({"afterCapture": "copyOnly", "autoCopy": %1, "autoSave": true,
        "hasLaunchedBefore": true, "saveFolder": "%2", "shortcutPreset": "controlShift"})")
                   .arg(autoCopy ? "true" : "false", captures)
                   .toUtf8());
}

QStringList pngsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
}

// The program on its own settings, until the object goes.
class Program {
public:
    Program(XServer &server, const QString &home, bool autoCopy) : captures(home + QStringLiteral("/Capturas"))
    {
        QProcessEnvironment environment = server.environment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("CANBERRA_DRIVER"), QStringLiteral("null"));
        writeSettings(home + QStringLiteral("/config"), captures, autoCopy);
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(VANTROPE_EXECUTABLE), {});
        m_process.waitForStarted();
        // Its hot keys are grabbed and its first toast gone.
        QThread::msleep(3000);
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString captures;

private:
    QProcess m_process;
};

void overlayLatency(XServer &server, Watcher &watcher, const QString &home)
{
    Program program(server, home, false);
    const QPoint probe(1900, 1200);
    watcher.movePointer(1000, 1000);
    std::vector<double> times;
    double first = -1;
    int missed = 0;
    for (int run = 0; run < runs + 1; ++run) {
        const quint32 before = watcher.pixel(probe.x(), probe.y());
        QElapsedTimer since;
        since.start();
        watcher.press({XK_Control_L, XK_Shift_L, XK_1});
        const double ms = timeUntil(since, [&] { return watcher.pixel(probe.x(), probe.y()) != before; });
        watcher.press({XK_Escape});
        timeUntil(since, [&] { return watcher.pixel(probe.x(), probe.y()) == before; });
        QThread::msleep(300);
        if (ms < 0)
            ++missed;
        else if (run > 0)   // the first run starts the capture thread pool and maps the segments
            times.push_back(ms);
        else
            first = ms;
    }
    std::printf("  area hot key -> overlay on screen     %7.1f ms median of %zu (target 50 ms), first %.1f ms%s\n",
                times.empty() ? -1.0 : Timing::median(times), times.size(), first,
                missed ? qPrintable(QStringLiteral(", %1 missed").arg(missed)) : "");
    std::fflush(stdout);
}

void fullScreenToFile(XServer &server, Watcher &watcher, const QString &home, bool autoCopy)
{
    Program program(server, home, autoCopy);
    watcher.movePointer(1000, 1000);
    std::vector<double> times;
    double first = -1;
    int missed = 0;
    for (int run = 0; run < runs + 1; ++run) {
        QDir(program.captures).removeRecursively();
        QElapsedTimer since;
        since.start();
        watcher.press({XK_Control_L, XK_Shift_L, XK_3});
        const double ms = timeUntil(since, [&] { return !pngsIn(program.captures).isEmpty(); });
        // The toast must be gone before the next capture, or it is captured too.
        QThread::msleep(2800);
        if (ms < 0)
            ++missed;
        else if (run > 0)
            times.push_back(ms);
        else
            first = ms;
    }
    std::printf("  full-screen hot key -> PNG in folder  %7.1f ms median of %zu (target 100 ms), first %.1f ms, "
                "copying %s%s\n",
                times.empty() ? -1.0 : Timing::median(times), times.size(), first, autoCopy ? "on" : "off",
                missed ? qPrintable(QStringLiteral(", %1 missed").arg(missed)) : "");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Capture hot keys on Xvfb %s (openbox, session bus, trayer, a 4K desktop window), as another "
                "client sees them\n",
                qPrintable(screenSize));
    std::fflush(stdout);
    XServer server(screenSize, {}, false);
    server.startSession();
    QProcess *desktop = server.start(QStringLiteral(SHOW_DESKTOP_PATH), {"--show-desktop", "-platform", "xcb"});
    desktop->waitForReadyRead(30000);
    Watcher watcher(server.environment().value(QStringLiteral("DISPLAY")));
    if (!watcher.connected()) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    QTemporaryDir scratch;
    overlayLatency(server, watcher, scratch.filePath(QStringLiteral("overlay")));
    fullScreenToFile(server, watcher, scratch.filePath(QStringLiteral("save")), false);
    fullScreenToFile(server, watcher, scratch.filePath(QStringLiteral("copy")), true);
    return 0;
}
