// Final export of a 3840x2160 desktop capture at pixel scale 2: render time with the beautify
// frame and 30 annotations, then PNG encoding of the capture itself and of the framed render,
// by our encoder on every thread and on one, by Qt's default writer (what Qt programs save) and
// by ImageMagick, on the same pixels, with sizes and ratios.
#include "DesktopImage.h"
#include "document/EffectCache.h"
#include "services/Exporter.h"
#include "services/PngEncoder.h"
#include "Timing.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Lays 30 annotations on a grid of six columns and five rows. The index gives the place and,
// through i % 6, the kind as well, so each column holds one kind, five of each. The last column is
// the exception, with four ellipses and, at i = 29, one blur.
QList<Annotation> annotations()
{
    QList<Annotation> list;
    const QList<QColor> colors{QColor("#FF3B30"), QColor("#FF9500"), QColor("#34C759"), QColor("#0A84FF")};
    const QList<ArrowStyle> arrows{ArrowStyle::sketch, ArrowStyle::outline, ArrowStyle::filled,
                                   ArrowStyle::line, ArrowStyle::double_};
    for (int i = 0; i < 30; ++i) {
        // The column is i % 6 and the row i / 6. The last one, i = 29, lands at 200 + 5 * 600 =
        // 3200 and 200 + 4 * 380 = 1720, so its 400x240 box ends at 3600, 1960, inside a 3840x2160
        // capture.
        const QPointF at(200 + (i % 6) * 600, 200 + (i / 6) * 380);
        const QColor color = colors[i % colors.size()];
        switch (i % 6) {
        case 0: {
            Annotation a(AnnotationKind::arrow, at, at + QPointF(380, 220), color, 12);
            // In this column i / 6 is the row, 0 to 4, so each of the five arrow styles is drawn
            // once.
            a.arrowStyle = arrows[(i / 6) % arrows.size()];
            list.append(a);
            break;
        }
        case 1:
            list.append(Annotation(AnnotationKind::rectangle, at, at + QPointF(420, 260), color, 8));
            break;
        case 2: {
            Annotation a(AnnotationKind::text, at, at, color, 8);
            a.text = QStringLiteral("Revisar este total");
            a.fontSize = 48;
            // True for i = 2, 14 and 26, false for 8 and 20, so both filled and plain text are
            // rendered.
            a.filled = i % 12 == 2;
            list.append(a);
            break;
        }
        case 3: {
            Annotation a(AnnotationKind::step, at + QPointF(60, 60), at, color, 8);
            a.number = i;
            list.append(a);
            break;
        }
        case 4: {
            Annotation a(AnnotationKind::highlighter, at, at, QColor("#FFD60A"), 8);
            // 41 points, 10 apart, make a stroke 400 wide whose height cycles through 0, 2, 4 and
            // 6.
            for (int k = 0; k <= 40; ++k)
                a.points.append(at + QPointF(k * 10, (k % 4) * 2));
            list.append(a);
            break;
        }
        default: {
            Annotation a(i == 29 ? AnnotationKind::blur : AnnotationKind::ellipse, at, at + QPointF(400, 240), color, 8);
            list.append(a);
            break;
        }
        }
    }
    return list;
}

constexpr int dotsPerMetre = 5669;

// ImageMagick reads the same straight RGBA bytes and writes its default PNG; its time and size.
std::optional<std::pair<double, qint64>> magick(const QImage& image)
{
    // The directory and both files in it are deleted when the function returns, so the size of the
    // PNG has to be read before that.
    QTemporaryDir dir;
    // Four bytes a pixel leave no padding at the end of a row, so the whole buffer can be written
    // in one go as width * height * 4 bytes.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QFile raw(dir.filePath("pixels.rgba"));
    if (!raw.open(QIODevice::WriteOnly)
        || raw.write(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes()) != rgba.sizeInBytes())
        return std::nullopt;
    // Closing flushes what QFile still buffers; the other program opens the file by name and would
    // otherwise find it short.
    raw.close();
    // Raw pixels carry no header, so the dimensions and the depth must be given as arguments.
    const QStringList arguments{"-size", QStringLiteral("%1x%2").arg(rgba.width()).arg(rgba.height()),
                                "-depth", "8", "rgba:" + raw.fileName(), dir.filePath("magick.png")};
    bool ran = true;
    // The process runs first and `ran` is tested after it, so every run takes place and one
    // failure is remembered to the end. The time includes starting the process and its file
    // reading and writing.
    const double ms = Timing::medianMilliseconds(3, [&] { ran = QProcess::execute("convert-im6.q16", arguments) == 0 && ran; });
    if (!ran)
        return std::nullopt;
    return std::pair{ms, QFile(dir.filePath("magick.png")).size()};
}

void comparePng(const char* title, const QImage& image)
{
    std::printf("%s, %dx%d:\n", title, image.width(), image.height());
    QByteArray qtPng;
    // The conversion to RGB32 happens inside the timed work, so it counts towards Qt's time.
    const double qt = Timing::medianMilliseconds(5, [&] {
        qtPng.clear();
        QBuffer buffer(&qtPng);
        buffer.open(QIODevice::WriteOnly);
        // As Qt programs save a screenshot: opaque 32-bit pixels, the default quality.
        QImageWriter(&buffer, "png").write(image.convertToFormat(QImage::Format_RGB32));
    });
    std::optional<QByteArray> ours;
    constexpr int runs = 11;
    const double cpuBefore = Timing::processCpuMilliseconds();
    const double threaded = Timing::medianMilliseconds(runs, [&] { ours = PngEncoder::encode(image, dotsPerMetre); });
    // CPU time adds up all threads, so it can exceed the wall time: 300 ms of CPU in a 50 ms run
    // means six cores busy on average.
    const double cpu = (Timing::processCpuMilliseconds() - cpuBefore) / runs;
    std::optional<QByteArray> single;
    const double one = Timing::medianMilliseconds(3, [&] { single = PngEncoder::encode(image, dotsPerMetre, image.height()); });
    // Both ratios take our threaded run as the base, so `ours` and `threaded` must be set before
    // this is called. With ours at 50 ms and 10 MB, another at 200 ms and 12 MB prints 4.00x and
    // +20.0%.
    const auto line = [&](const char* name, double ms, qint64 bytes) {
        std::printf("  %-28s %7.1f ms %9lld bytes  (%5.2fx ours, %+5.1f%% size)\n", name, ms, qlonglong(bytes),
                    ms / threaded, 100.0 * (bytes - ours->size()) / ours->size());
    };
    std::printf("  %-28s %7.1f ms %9lld bytes  (CPU %.0f ms a run)\n",
                qPrintable(QStringLiteral("ours, %1 threads").arg(QThread::idealThreadCount())), threaded,
                qlonglong(ours->size()), cpu);
    line("ours, one thread", one, single->size());
    line("Qt default", qt, qtPng.size());
    if (const auto other = magick(image))
        line("ImageMagick", other->first, other->second);
    else
        std::printf("  ImageMagick: convert-im6.q16 did not run\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QImage capture = DesktopImage::make();
    // This only tags the image and leaves its pixels as they are. It comes before the document is
    // built, so that the document's copy has the tag too.
    capture.setColorSpace(QColorSpace::SRgb);
    const Document document{capture, annotations(), 2};
    BeautifySettings frame;
    frame.enabled = true;
    frame.gradient = 1;

    // One cache serves every render below, so the first call must be timed on its own before the
    // warm ones; swapping the two would lose the cold figure.
    EffectCache cache;
    std::optional<QImage> image;
    const double cold = Timing::millisecondsOf([&] { image = Exporter::render(document, frame, cache); });
    const double warm = Timing::medianMilliseconds(7, [&] { image = Exporter::render(document, frame, cache); });
    std::printf("render %dx%d, 30 annotations: %.1f ms (first, with the blur copy), %.1f ms (median)\n",
                image->width(), image->height(), cold, warm);
    comparePng("PNG of the capture", capture);
    comparePng("PNG of the framed render", *image);
    // The target is only printed: nothing compares the figures with it, and the exit status is 0
    // either way.
    std::printf("target: 4K capture encoded <= 60 ms on 8 cores, no larger than Qt's default\n");
    return 0;
}
