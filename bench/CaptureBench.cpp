// Screen capture on X11, median of 20 runs each: the first freeze of the process, freezing every
// display (through the whole operation: thread hop, own connection, MIT-SHM, window list), reading the window list, and
// capturing one window alone, with QScreen::grabWindow of the same displays for comparison.
//
// It starts its own X servers, so it needs no display: Xvfb with two monitors (1920x1080 and
// 1280x1024), the same with a compositing manager, and Xvfb with one 3840x2160 monitor, each
// with openbox and twelve windows of another process. Run: build/bench/CaptureBench
#include "capture/ScreenCapture.h"
#include "platform/x11/X11Session.h"
#include "Await.h"
#include "Timing.h"
#include "XServer.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int runs = 20;

// Runs inside one of the X servers.
int measure(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first freeze of the process opens the connection and makes the shared memory.
    FrozenScreens frozen;
    const double first = Timing::millisecondsOf([&] { frozen = await(ScreenCapture::freezeAllDisplays()); });
    QStringList sizes;
    for (const FrozenDisplay& display : frozen.displays)
        sizes << QStringLiteral("%1x%2").arg(display.image.width()).arg(display.image.height());

    const double freeze = Timing::medianMilliseconds(runs, [] { await(ScreenCapture::freezeAllDisplays()); });
    const double grabWindow = Timing::medianMilliseconds(runs, [] {
        for (QScreen* screen : QGuiApplication::screens())
            screen->grabWindow(0);
    });
    double list = 0;
    {
        std::unique_ptr<CaptureSession> session = X11Session::open();
        list = Timing::medianMilliseconds(runs, [&] { session->windows(); });
    }
    const WindowInfo picked = frozen.windows.value(0).window;
    const double window = Timing::medianMilliseconds(runs, [&] { await(ScreenCapture::capture(picked)); });

    std::printf("  displays %s, %lld window candidates\n", qPrintable(sizes.join(QStringLiteral(" + "))),
                qlonglong(frozen.windows.size()));
    std::printf("  first freeze, fresh connection %7.2f ms\n", first);
    std::printf("  freeze of all displays     %7.2f ms   (median of later ones; QScreen::grabWindow %7.2f ms, %.1fx)\n",
                freeze, grabWindow, grabWindow / freeze);
    std::printf("  window list                %7.2f ms\n", list);
    std::printf("  one window, %dx%d   %7.2f ms\n", picked.frame.width(), picked.frame.height(), window);
    return 0;
}

// Twelve windows of another program on the server.
void showWindows(XServer& server)
{
    QStringList windows;
    for (int i = 0; i < 12; ++i)
        windows << QStringLiteral("Ventana %1").arg(i) << QColor::fromHsv(i * 30, 200, 200).name()
                << QString::number(60 + 70 * i) << QString::number(80 + 40 * i) << "800" << "600";
    QProcess* helper = server.start(QStringLiteral(SOLID_WINDOWS_PATH), windows);
    helper->waitForReadyRead(10000);
    QThread::msleep(300);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--measure")
        return measure(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList twoMonitors = {"left 1920/508x1080/286+0+0 screen", "right 1280/339x1024/271+1920+0 none"};
    const struct {
        const char* title;
        QString size;
        QStringList monitors;
        bool compositing;
    } setups[] = {
        {"two monitors, no compositing manager (one window waits 100 ms for its repaint)", "3200x1080",
         twoMonitors, false},
        {"two monitors, xcompmgr", "3200x1080", twoMonitors, true},
        {"one 3840x2160 monitor, no compositing manager", "3840x2160", {}, false},
    };
    for (const auto& setup : setups) {
        std::printf("%s\n", setup.title);
        std::fflush(stdout);
        XServer server(setup.size, setup.monitors, setup.compositing);
        showWindows(server);
        server.run(QCoreApplication::applicationFilePath(), {"--measure", "-platform", "xcb"});
    }
    std::printf("targets: 4K freeze <= 15 ms, window list <= 5 ms\n");
    return 0;
}
