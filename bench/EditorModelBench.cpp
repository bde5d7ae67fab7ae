// Undo, redo and one recorded step on a document of 500 annotations (a fifth of them freehand
// strokes of 200 points), on a 1920 x 1080 capture. Target: undo within 1 ms.
#include "../tests/PrivateHome.h"
#include "editor/EditorModel.h"
#include "services/Settings.h"
#include "Timing.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Depends on i alone, so each run gets the same document. Of 500, 100 are strokes, 200 arrows and
// 200 texts.
Annotation sample(int i)
{
    const QPointF at(i % 1900, (i * 7) % 1060);
    if (i % 5 == 0) {
        Annotation pen(AnnotationKind::pen, at, at, QColor(Qt::red), 4);
        for (int p = 0; p < 200; ++p)
            pen.points.append(at + QPointF(p, p % 13));
        return pen;
    }
    Annotation a(i % 2 ? AnnotationKind::arrow : AnnotationKind::text, at, at + QPointF(80, 40),
                 QColor(Qt::blue), 4);
    a.text = QStringLiteral("Nota %1").arg(i);
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateHome home;
    QGuiApplication app(argc, argv);

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    EditorModel model(CaptureResult{image, 1, std::nullopt}, Settings::shared());
    model.commit([](Document& d) {
        for (int i = 0; i < 500; ++i)
            d.annotations.append(sample(i));
    });

    // The three measurements build on each other: commits record the steps that undo takes back,
    // and redo restores what undo removed. They share one round count for that reason.
    const int rounds = 150;
    int step = 0;
    const double commit = 1000 * Timing::medianMilliseconds(rounds, [&] {
        // n is fixed when the inner lambda is created, so successive rounds move annotations 0, 1,
        // 2 and so on.
        model.commit([n = step++](Document& d) { d.annotations[n % 500].offset(QPointF(1, 0)); });
    });
    const double undo = 1000 * Timing::medianMilliseconds(rounds, [&] { model.undo(); });
    const double redo = 1000 * Timing::medianMilliseconds(rounds, [&] { model.redo(); });

    std::printf("document of %lld annotations, history of %d steps\n",
                qlonglong(model.doc().annotations.size()), model.undoCount());
    std::printf("undo:   %8.1f us  (target <= 1000 us)\n", undo);
    std::printf("redo:   %8.1f us\n", redo);
    std::printf("commit: %8.1f us  (copies the annotation list once)\n", commit);
    // Undo alone decides the exit code; redo and commit are just reported.
    return undo <= 1000 ? 0 : 1;
}
