// Final export of a 3840x2160 capture at pixel scale 2 with the beautify frame and 30
// annotations: render time, then PNG encoding by Qt's default writer, by ours and by
// ImageMagick on the same pixels, with sizes and ratios.
#include "document/EffectCache.h"
#include "services/Exporter.h"
#include "Timing.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A desktop: a wallpaper, overlapping windows of text and a photo-like picture.
QImage screenshot()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(0, 0, 3840, 2160);
    wallpaper.setColorAt(0, QColor(40, 60, 110));
    wallpaper.setColorAt(1, QColor(150, 90, 140));
    p.fillRect(image.rect(), wallpaper);
    QFont font;
    font.setPixelSize(26);
    p.setFont(font);
    QRandomGenerator random(7);
    for (int w = 0; w < 5; ++w) {
        const QRectF window(120 + w * 560, 100 + w * 240, 1900, 1250);
        p.fillRect(window.translated(0, 12), QColor(0, 0, 0, 40));
        p.fillRect(window, QColor(252, 252, 252));
        p.fillRect(QRectF(window.topLeft(), QSizeF(window.width(), 64)), QColor(232, 232, 236));
        p.setPen(QColor(35, 35, 40));
        for (int line = 0; line < 30; ++line)
            p.drawText(QPointF(window.left() + 36, window.top() + 116 + line * 36),
                       QStringLiteral("Línea %1: el informe trimestral está listo, total %2,%3 €")
                           .arg(line).arg(random.bounded(100000)).arg(random.bounded(100)));
    }
    QImage photo(1100, 700, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = random.bounded(28);
            photo.setPixel(x, y, qRgb(std::min(255, x / 5 + noise), std::min(255, y / 3 + noise), 120 + noise));
        }
    p.drawImage(QPointF(2600, 1350), photo);
    return image;
}

QList<Annotation> annotations()
{
    QList<Annotation> list;
    const QList<QColor> colors{QColor("#FF3B30"), QColor("#FF9500"), QColor("#34C759"), QColor("#0A84FF")};
    const QList<ArrowStyle> arrows{ArrowStyle::sketch, ArrowStyle::outline, ArrowStyle::filled,
                                   ArrowStyle::line, ArrowStyle::double_};
    for (int i = 0; i < 30; ++i) {
        const QPointF at(200 + (i % 6) * 600, 200 + (i / 6) * 380);
        const QColor color = colors[i % colors.size()];
        switch (i % 6) {
        case 0: {
            Annotation a(AnnotationKind::arrow, at, at + QPointF(380, 220), color, 12);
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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const Document document{screenshot(), annotations(), 2};
    BeautifySettings frame;
    frame.enabled = true;
    frame.gradient = 1;

    EffectCache cache;
    std::optional<QImage> image;
    const double cold = Timing::millisecondsOf([&] { image = Exporter::render(document, frame, cache); });
    const double warm = Timing::medianMilliseconds(7, [&] { image = Exporter::render(document, frame, cache); });
    std::printf("render %dx%d, 30 annotations: %.1f ms (first, with the blur copy), %.1f ms (median)\n",
                image->width(), image->height(), cold, warm);

    QByteArray qtPng;
    const double qt = Timing::medianMilliseconds(5, [&] {
        qtPng.clear();
        QBuffer buffer(&qtPng);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(*image);
    });
    std::optional<QByteArray> ours;
    const double own = Timing::medianMilliseconds(5, [&] { ours = Exporter::pngData(*image, 2); });
    std::printf("PNG, Qt default:     %7.1f ms %9lld bytes\n", qt, qlonglong(qtPng.size()));
    std::printf("PNG, ours:           %7.1f ms %9lld bytes  (%.2fx faster, %+.1f%% size)\n", own,
                qlonglong(ours->size()), qt / own, 100.0 * (ours->size() - qtPng.size()) / qtPng.size());

    // ImageMagick reads the same unpremultiplied RGBA bytes and writes its default PNG.
    QTemporaryDir dir;
    const QImage rgba = image->convertToFormat(QImage::Format_RGBA8888);
    QFile raw(dir.filePath("pixels.rgba"));
    if (!raw.open(QIODevice::WriteOnly)
        || raw.write(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes()) != rgba.sizeInBytes())
        return 1;
    raw.close();
    const QStringList arguments{"-size", QStringLiteral("%1x%2").arg(rgba.width()).arg(rgba.height()),
                                "-depth", "8", "rgba:" + raw.fileName(), dir.filePath("magick.png")};
    bool ran = true;
    const double magick = Timing::medianMilliseconds(3, [&] { ran = QProcess::execute("convert-im6.q16", arguments) == 0 && ran; });
    if (!ran) {
        std::printf("ImageMagick: convert-im6.q16 did not run\n");
        return 1;
    }
    std::printf("PNG, ImageMagick:    %7.1f ms %9lld bytes  (ours %.2fx faster, %+.1f%% size)\n", magick,
                qlonglong(QFile(dir.filePath("magick.png")).size()), magick / own,
                100.0 * (ours->size() - QFile(dir.filePath("magick.png")).size()) / QFile(dir.filePath("magick.png")).size());
    return 0;
}
