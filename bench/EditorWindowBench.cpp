// From a 3840x2160 capture of a 3840x2160 screen to its editor window on that screen with the
// first canvas frame painted: the controller built (model, canvas, menus, hosted views), the
// window shown at the size it takes there, and the event loop run until the canvas has painted
// once.
#include "../tests/PrivateHome.h"
#include "DesktopImage.h"
#include "Timing.h"
#include "capture/CaptureResult.h"
#include "editor/CanvasView.h"
#include "editor_window/EditorWindowController.h"
#include "services/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double targetMs = 120;
constexpr int runs = 7;

// Notes when the first paint of the object it watches begins.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }
    bool painted = false;
    double paintBegan = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            paintBegan = m_clock.nsecsElapsed() / 1e6;
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

struct Run {
    double build;
    double exposed;
    double total;
};

Run openEditor(const CaptureResult &shot)
{
    QElapsedTimer clock;
    clock.start();
    auto editor = std::make_unique<EditorWindowController>(shot, Settings::shared());
    const double build = clock.nsecsElapsed() / 1e6;
    static bool sizeShown = false;
    if (!std::exchange(sizeShown, true))
        std::printf("window %dx%d\n", editor->window()->width(), editor->window()->height());
    FirstPaint watch(clock);
    editor->canvas()->installEventFilter(&watch);
    editor->window()->show();
    // The call that delivers the paint returns once the frame is drawn.
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const double total = clock.nsecsElapsed() / 1e6;
    editor->canvas()->removeEventFilter(&watch);
    return {build, watch.paintBegan, total};
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform gets a 4K screen, so the window has the size a user's would.
    QTemporaryFile screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screens.open()) {
        screens.write(R"({"screens":[{"name":"4K","x":0,"y":0,"width":3840,"height":2160,"dpr":1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    const PrivateHome home;
    QApplication app(argc, argv);

    const CaptureResult shot{DesktopImage::make(QSize(3840, 2160)), 1, QStringLiteral("Escritorio")};
    std::printf("capture 3840x2160 at pixel scale 1, platform %s, %u cores\n",
                qPrintable(QGuiApplication::platformName()), std::thread::hardware_concurrency());

    std::vector<double> builds;
    std::vector<double> exposures;
    std::vector<double> totals;
    for (int i = 0; i < runs; ++i) {
        const Run run = openEditor(shot);
        if (i == 0)
            std::printf("first editor of the process: built in %.1f ms, first frame at %.1f ms\n", run.build, run.total);
        builds.push_back(run.build);
        exposures.push_back(run.exposed);
        totals.push_back(run.total);
    }
    const double total = Timing::median(totals);
    std::printf("controller built            median %6.1f ms\n", Timing::median(builds));
    std::printf("canvas asked to paint       median %6.1f ms\n", Timing::median(exposures));
    std::printf("window shown, first frame   median %6.1f ms  (%.2fx the %.0f ms target)\n", total, total / targetMs,
                targetMs);
    return 0;
}
