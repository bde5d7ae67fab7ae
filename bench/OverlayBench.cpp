// Selection overlay speed: from frozen images in memory to the first painted frame of every
// panel, and one repaint while dragging, on two 3840x2160 displays.
//
// Runs on a private offscreen platform with two 4K screens unless QT_QPA_PLATFORM is set (for
// example to xcb with an X server of two 4K monitors).

#include "capture/CaptureOverlayController.h"
#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"
#include "Timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryFile>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The targets only feed the printed ratios; missing one does not change the exit status.
constexpr double firstFrameTargetMs = 40;
constexpr double dragRepaintTargetMs = 8;

// Counts the paint events of the objects it is installed on. One counter can watch several views,
// and then holds their total.
class PaintCounter : public QObject {
public:
    int painted = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        // False lets the event go on to the view. The count therefore rises just before the
        // painting, but the painting is done by the time processEvents returns to the waiting
        // loop.
        return false;
    }
};

QImage screenshotLike(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Multiplication binds tighter than &, so each channel wraps at 256: x = 40, y = 100 gives
        // 280 & 255 = 24, 300 & 255 = 44 and 40 ^ 100 = 76. qRgb sets full alpha, so the values
        // are valid as premultiplied pixels.
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 7 & 255, y * 3 & 255, (x ^ y) & 255);
    }
    return image;
}

FrozenScreens frozen()
{
    FrozenScreens screens;
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal scale = screen->devicePixelRatio();
        // Only the size is scaled to device pixels; the corner stays as Qt reports it. A 1920x1080
        // screen at scale 2 gives a 3840x2160 image.
        const QRect native(screen->geometry().topLeft(), screen->geometry().size() * scale);
        // The list is still empty only for the first screen, so that one alone gets true.
        screens.displays.append({screen, {screen->name(), native, screens.displays.isEmpty()},
                                 screenshotLike(native.size()), scale});
    }
    return screens;
}

// The connection belongs to Qt and must not be closed here. On platforms other than X11 the
// interface is null, and so is the result.
xcb_connection_t *xServer()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Returns once the X server has done everything sent to it so far, frames included; at once
// without one.
void waitForServer()
{
    // The server handles the requests of a connection in order, so the answer to this cheap
    // question arrives after all earlier ones are done. The reply is allocated by xcb and is the
    // caller's to free.
    if (xcb_connection_t *c = xServer())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

struct FirstFrame {
    double painted;  // by us
    double onServer; // and copied by the X server
};

FirstFrame firstFrameMs(const FrozenScreens &screens)
{
    PaintCounter counter;
    QElapsedTimer timer;
    // Started before the controller is built, so creating and showing the windows is part of the
    // measured time.
    timer.start();
    CaptureOverlayController overlay(OverlayMode::area, screens, nullptr);
    overlay.show();
    for (OverlayWindow *panel : overlay.windows())
        panel->contentView()->installEventFilter(&counter);
    // The counter is shared, so the loop ends when the total reaches the number of panels, 2 for
    // two displays. processEvents does not sleep when there is nothing to do, so no waiting
    // interval is added to the time.
    while (counter.painted < overlay.windows().size())
        QCoreApplication::processEvents();
    const double painted = timer.nsecsElapsed() / 1e6;
    waitForServer();
    const double onServer = timer.nsecsElapsed() / 1e6;
    overlay.finish(OverlayOutcome::cancelled());
    // processEvents does not deliver deferred deletions. Sending them here removes what was left
    // to deleteLater, so that it does not weigh on the next measurement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {painted, onServer};
}

// A drag in area mode, or the loupe following the pointer in colour mode.
double pointerRepaintMs(const FrozenScreens &screens, OverlayMode mode)
{
    const Qt::MouseButtons held = mode == OverlayMode::area ? Qt::LeftButton : Qt::NoButton;
    CaptureOverlayController overlay(mode, screens, nullptr);
    overlay.show();
    // Lets the first paints go by before the counter is installed, so they are not taken for the
    // answer to a pointer move.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    OverlayView *view = overlay.windows().first()->contentView();
    const auto send = [view](QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, view->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    // The pointer is first brought to the starting point with no button down, as a real one would
    // be before a press.
    send(QEvent::MouseMove, QPointF(300, 200), Qt::NoButton, Qt::NoButton);
    if (held)
        send(QEvent::MouseButtonPress, QPointF(300, 200), Qt::LeftButton, held);
    PaintCounter counter;
    view->installEventFilter(&counter);
    std::vector<double> times;
    // Every step moves to a new point, so there is something new to draw; the last is 600 + 59 * 7
    // = 1013, 400 + 59 * 5 = 695. The count is noted before the event is sent, so a paint at any
    // time after it ends the wait.
    for (int i = 0; i < 60; ++i) {
        // From the pointer event to the painted frame, the way the event loop handles it.
        const int painted = counter.painted;
        QElapsedTimer timer;
        timer.start();
        send(QEvent::MouseMove, QPointF(600 + i * 7, 400 + i * 5), Qt::NoButton, held);
        while (counter.painted == painted)
            QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    overlay.finish(OverlayOutcome::cancelled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Timing::median(times);
}

}

int main(int argc, char **argv)
{
    // Declared before the application so that the file, deleted with this object, is still there
    // when the platform plugin reads it.
    QTemporaryFile config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && config.open()) {
        config.write(R"({"screens":[
            {"name":"first","x":0,"y":0,"width":3840,"height":2160,"dpr":1},
            {"name":"second","x":3840,"y":0,"width":3840,"height":2160,"dpr":1}]})");
        // The plugin opens the file by name, so the text must have left the buffer by then.
        config.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    // The images are made once, outside every timed part, and each run uses the same ones.
    const FrozenScreens screens = frozen();
    std::printf("platform %s, %lld displays:", qPrintable(QGuiApplication::platformName()),
                qlonglong(screens.displays.size()));
    for (const FrozenDisplay &display : screens.displays)
        std::printf(" %dx%d@%.0fx", display.image.width(), display.image.height(), display.pixelScale);
    std::printf("\n");

    firstFrameMs(screens); // warm-up: fonts, backing stores
    std::vector<double> painted;
    std::vector<double> onServer;
    // An odd number of runs makes the median one of the measured times rather than a mean of two.
    for (int i = 0; i < 9; ++i) {
        const FirstFrame frame = firstFrameMs(screens);
        painted.push_back(frame.painted);
        onServer.push_back(frame.onServer);
    }
    const double firstFrame = Timing::median(painted);
    const double drag = pointerRepaintMs(screens, OverlayMode::area);
    const double loupe = pointerRepaintMs(screens, OverlayMode::color);
    std::printf("first painted frame of every panel: %.1f ms (target %.0f ms, %.2fx of it)\n", firstFrame,
                firstFrameTargetMs, firstFrame / firstFrameTargetMs);
    // Without an X server the second time is taken straight after the first and says nothing more,
    // so it is left out.
    if (xServer())
        std::printf("  and copied by the X server:       %.1f ms\n", Timing::median(onServer));
    std::printf("one repaint while dragging:         %.1f ms (target %.0f ms, %.2fx of it)\n", drag,
                dragRepaintTargetMs, drag / dragRepaintTargetMs);
    std::printf("one pointer move in colour mode:    %.1f ms\n", loupe);
    return 0;
}
