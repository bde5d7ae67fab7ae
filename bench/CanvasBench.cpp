// Repaint time of the editor canvas showing a 3840x2160 capture with 50 annotations at fit
// zoom: after a change of the model, unchanged, and while a selected annotation is dragged (the
// document changes every frame).
#include "capture/CaptureResult.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "services/Settings.h"
#include "Timing.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double targetMs = 8;
constexpr int frames = 60;

// A busy desktop: bands of colour with some detail, as a screenshot has.
QImage desktop()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 3840, 2160);
    sky.setColorAt(0, QColor("#1E3C72"));
    sky.setColorAt(1, QColor("#2A5298"));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect(80 + (i % 8) * 460, 120 + (i / 8) * 400, 420, 360), QColor::fromHsv(i * 9 % 360, 40, 240));
    painter.end();
    return image;
}

QList<Annotation> annotations()
{
    QList<Annotation> list;
    const QList<AnnotationKind> kinds{AnnotationKind::arrow,  AnnotationKind::rectangle, AnnotationKind::ellipse,
                                      AnnotationKind::line,   AnnotationKind::pen,       AnnotationKind::highlighter,
                                      AnnotationKind::text,   AnnotationKind::step,      AnnotationKind::blur,
                                      AnnotationKind::arrow};
    for (int i = 0; i < 50; ++i) {
        const QPointF start(200 + (i % 10) * 340, 200 + (i / 10) * 380);
        Annotation a(kinds[i % kinds.size()], start, start + QPointF(260, 180), QColor("#FF3B30"), 8);
        a.number = i + 1;
        a.fontSize = 64;
        if (a.kind == AnnotationKind::text) {
            a.text = QStringLiteral("Nota %1").arg(i);
            a.filled = i % 20 == 6;
        }
        if (a.kind == AnnotationKind::pen || a.kind == AnnotationKind::highlighter) {
            for (int k = 0; k < 60; ++k)
                a.points.append(start + QPointF(k * 4.5, 40 * std::sin(k / 6.0)));
        }
        if (a.kind == AnnotationKind::blur)
            a.blurStyle = i % 2 ? BlurStyle::blur : BlurStyle::pixelate;
        list.append(a);
    }
    return list;
}

std::vector<double> timeFrames(QWidget &canvas, const std::function<void(int)> &beforeFrame)
{
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        beforeFrame(i);
        times.push_back(Timing::millisecondsOf([&] { canvas.repaint(); }));
    }
    return times;
}

void report(const char *what, const std::vector<double> &times)
{
    const double m = Timing::median(times);
    std::printf("%-34s median %6.2f ms  worst %6.2f ms  (%.2fx the %.0f ms budget)\n", what, m,
                *std::ranges::max_element(times), m / targetMs, targetMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);

    EditorModel model(CaptureResult{desktop(), 2, std::nullopt}, Settings::shared());
    for (const Annotation &a : annotations())
        model.add(a);
    CanvasView canvas(&model);
    canvas.resize(1600, 1000);
    canvas.show();
    while (!canvas.windowHandle() || !canvas.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("canvas 1600x1000, capture 3840x2160 at pixel scale 2, 50 annotations, zoom %.1f %%, %d threads\n",
                canvas.viewScale() * 200, QThread::idealThreadCount());

    // Any change of the model makes the next frame draw everything again.
    report("full frame after a change", timeFrames(canvas, [&](int) { model.setSelectedID(std::nullopt); }));
    report("repaint of an unchanged frame", timeFrames(canvas, [](int) {}));

    const QUuid dragged = model.doc().annotations[0].id;
    model.setTool(Tool::select);
    model.setSelectedID(dragged);
    report("dragging the selection", timeFrames(canvas, [&](int i) {
               model.updateWithoutUndo([&](Document &doc) { doc.annotations[0].offset(QPointF(i % 2 ? -6 : 6, 4)); });
           }));

    // With the beautify frame: the gradient, the frame's shadow (kept from frame to frame) and
    // the rounded clip, drawn in the same bands.
    BeautifySettings framed;
    framed.enabled = true;
    model.setBeautify(framed);
    report("full frame, beautify frame on", timeFrames(canvas, [&](int) { model.setSelectedID(std::nullopt); }));
    report("dragging, beautify frame on", timeFrames(canvas, [&](int i) {
               model.updateWithoutUndo([&](Document &doc) { doc.annotations[0].offset(QPointF(i % 2 ? -6 : 6, 4)); });
           }));
    return 0;
}
