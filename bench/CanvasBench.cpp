// Repaint time of the editor canvas at the size the editor window gives it for a 1080p and a 4K
// capture, with 50 annotations, plain and with the beautify frame: a whole frame after a change
// everywhere, and the frames of a drag through the canvas's own pointer handling (a new arrow
// being dragged out, a selected shape being moved), which repaint only what changed.
#include "../tests/PrivateHome.h"
#include "capture/CaptureResult.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "services/Settings.h"
#include "Timing.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int frames = 60;

// A busy desktop: bands of colour with some detail, as a screenshot has.
QImage desktop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor("#1E3C72"));
    sky.setColorAt(1, QColor("#2A5298"));
    painter.fillRect(image.rect(), sky);
    const qreal k = size.width() / 3840.0;
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRectF((80 + (i % 8) * 460) * k, (120 + (i / 8) * 400) * k, 420 * k, 360 * k),
                         QColor::fromHsv(i * 9 % 360, 40, 240));
    painter.end();
    return image;
}

QList<Annotation> annotations(qreal k)
{
    QList<Annotation> list;
    const QList<AnnotationKind> kinds{AnnotationKind::arrow,  AnnotationKind::rectangle, AnnotationKind::ellipse,
                                      AnnotationKind::line,   AnnotationKind::pen,       AnnotationKind::highlighter,
                                      AnnotationKind::text,   AnnotationKind::step,      AnnotationKind::blur,
                                      AnnotationKind::arrow};
    for (int i = 0; i < 50; ++i) {
        const QPointF start(QPointF(200 + (i % 10) * 340, 200 + (i / 10) * 380) * k);
        Annotation a(kinds[i % kinds.size()], start, start + QPointF(260, 180) * k, QColor("#FF3B30"), 8 * k);
        a.number = i + 1;
        a.fontSize = 64 * k;
        if (a.kind == AnnotationKind::text) {
            a.text = QStringLiteral("Nota %1").arg(i);
            a.filled = i % 20 == 6;
        }
        if (a.kind == AnnotationKind::pen || a.kind == AnnotationKind::highlighter) {
            for (int j = 0; j < 60; ++j)
                a.points.append(start + QPointF(j * 4.5, 40 * std::sin(j / 6.0)) * k);
        }
        if (a.kind == AnnotationKind::blur)
            a.blurStyle = i % 2 ? BlurStyle::blur : BlurStyle::pixelate;
        list.append(a);
    }
    return list;
}

// The wall time of each frame, and the CPU time of all threads a frame, on average: on a shared
// machine the second says how much of it a run had.
struct Frames {
    std::vector<double> wall;
    double cpu = 0;
};

Frames timeFrames(QWidget &canvas, const std::function<void(int)> &beforeFrame)
{
    Frames times;
    const double cpu = Timing::processCpuMilliseconds();
    for (int i = 0; i < frames; ++i) {
        beforeFrame(i);
        times.wall.push_back(Timing::millisecondsOf([&] { canvas.repaint(); }));
    }
    times.cpu = (Timing::processCpuMilliseconds() - cpu) / frames;
    return times;
}

// The frames of a drag: each pointer move goes through the canvas's handlers and the event
// loop paints what it asked for.
Frames timeDrag(QWidget &canvas, QPointF from, QPointF by)
{
    QTest::mousePress(&canvas, Qt::LeftButton, {}, from.toPoint());
    QCoreApplication::processEvents();
    Frames times;
    const double cpu = Timing::processCpuMilliseconds();
    for (int i = 1; i <= frames; ++i) {
        const QPoint at = (from + by * (qreal(i) / frames)).toPoint();
        times.wall.push_back(Timing::millisecondsOf([&] {
            QTest::mouseMove(&canvas, at);
            QCoreApplication::processEvents();
        }));
    }
    times.cpu = (Timing::processCpuMilliseconds() - cpu) / frames;
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, (from + by).toPoint());
    QCoreApplication::processEvents();
    return times;
}

void report(const char *what, const Frames &times, double budget)
{
    const double m = Timing::median(times.wall);
    std::printf("  %-32s median %6.2f ms  worst %6.2f ms  cpu %5.1f ms  (%.2fx the %.1f ms budget)\n", what, m,
                *std::ranges::max_element(times.wall), times.cpu, m / budget, budget);
}

// One capture size, shown in the canvas the editor window gives it.
void measure(QSize capture, QSize canvasSize)
{
    const qreal k = capture.width() / 3840.0;
    EditorModel model(CaptureResult{desktop(capture), 1, std::nullopt}, Settings::shared());
    for (const Annotation &a : annotations(k))
        model.add(a);
    CanvasView canvas(&model);
    canvas.resize(canvasSize);
    canvas.show();
    while (!canvas.windowHandle() || !canvas.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    std::printf("capture %dx%d in a %dx%d canvas, 50 annotations, zoom %.1f %%, %d threads\n", capture.width(),
                capture.height(), canvasSize.width(), canvasSize.height(), canvas.viewScale() * 100,
                QThread::idealThreadCount());
    for (const bool framed : {false, true}) {
        BeautifySettings look;
        look.enabled = framed;
        model.setBeautify(look);
        QCoreApplication::processEvents();
        std::printf(" %s\n", framed ? "with the beautify frame" : "plain");
        // Room taken from the canvas (the palette docked at another edge) lays the composition
        // anew: everything is drawn.
        const QMarginsF insets = canvas.insets();
        report("whole frame after a relayout", timeFrames(canvas, [&](int i) {
                   canvas.setInsets(insets + QMarginsF(0, 0, 0, 2 * (i % 2)));
               }), 16);
        canvas.setInsets(insets);
        QCoreApplication::processEvents();
        // A point of empty image between the annotations, and one on the first of them.
        const QPointF empty = canvas.viewPoint(QPointF(3600, 2050) * k);
        const QPointF onFirst = canvas.viewPoint(QPointF(200 + 130, 200 + 90) * k);
        model.setTool(Tool::arrow);
        report("dragging out an arrow", timeDrag(canvas, empty, QPointF(-400, -300) * k), 8);
        model.undo();
        model.setTool(Tool::select);
        report("moving a shape", timeDrag(canvas, onFirst, QPointF(300, 200) * k), 8);
        model.undo();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateHome home;
    QApplication app(argc, argv);
    // The canvas of the editor window opened on each capture at its screen's size.
    measure(QSize(1920, 1080), QSize(1805, 972));
    measure(QSize(3840, 2160), QSize(3610, 1944));
    return 0;
}
