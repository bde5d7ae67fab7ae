// Blur and pixelation of a 3840x2160 screenshot-like image and of a 1000x600 region, on one
// thread and on all, then drawing a document of 50 mixed annotations over it (the first
// drawing fills the effect cache; later ones reuse it).
// With a file name as argument it also writes a sheet of every annotation kind and arrow style
// on a smaller screenshot, to look at.
#include "document/EffectCache.h"
#include "document/ImageEffects.h"
#include "document/Renderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Windows with title bars, a sidebar, lines of text, buttons and a photo-like gradient.
QImage screenshotLike(QSize size)
{
    // QPainter works directly on premultiplied 32-bit pixels, so drawing the layout needs no
    // format conversion.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient desktop(0, 0, size.width(), size.height());
    desktop.setColorAt(0, QColor(40, 70, 120));
    desktop.setColorAt(1, QColor(150, 90, 140));
    p.fillRect(image.rect(), desktop);
    // The layout is drawn up for a width of 1600 and scaled by width alone. At 3840x2160 u is 2.4
    // and the window's bottom edge falls at 950 * 2.4 = 2280, so it is cut off by the image; at
    // 1600x1000 it fits whole.
    const qreal u = size.width() / 1600.0;
    QFont font("Quicksand");
    // Pixel sizes are whole numbers above zero: 13 * 2.4 = 31.2 becomes 31, and the 400 wide
    // picture still gets 3. A width under about 124 would give 0.
    font.setPixelSize(int(13 * u));
    p.setFont(font);
    const QRectF window(60 * u, 50 * u, 1480 * u, 900 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(window, 10 * u, 10 * u);
    p.fillRect(QRectF(window.left(), window.top(), window.width(), 36 * u), QColor(225, 225, 230));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor::fromHsv(i * 50, 180, 230));
        p.drawEllipse(QPointF(window.left() + (20 + 22 * i) * u, window.top() + 18 * u), 6 * u, 6 * u);
    }
    p.fillRect(QRectF(window.left(), window.top() + 36 * u, 240 * u, window.height() - 36 * u), QColor(236, 238, 242));
    p.setPen(QColor(60, 60, 70));
    const QStringList words{"Archivo", "Informe trimestral", "Revisión", "Diseño", "Equipo", "Notas"};
    for (int i = 0; i < 22; ++i)
        p.drawText(QPointF(window.left() + 24 * u, window.top() + (70 + 36 * i) * u), words[i % words.size()]);
    // The last baseline is 70 + 20 * 39 = 850 below the window's top, still inside its 900; more
    // lines would run out of the window.
    for (int i = 0; i < 40; ++i) {
        const QString line = QString("El informe %1 está listo para su revisión; the quarterly report is ready.").arg(i);
        p.drawText(QPointF(window.left() + 280 * u, window.top() + (70 + 20 * i) * u), line);
    }
    QLinearGradient photo(0, 0, 0, 300 * u);
    photo.setColorAt(0, QColor(120, 180, 230));
    photo.setColorAt(1, QColor(60, 140, 80));
    p.fillRect(QRectF(window.right() - 420 * u, window.top() + 70 * u, 380 * u, 280 * u), photo);
    for (int i = 0; i < 4; ++i) {
        // The text above left a pen set, which would outline the buttons.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(200 + 30 * i, 160, 220));
        p.drawRoundedRect(QRectF(window.right() - (420 - 100 * i) * u, window.top() + 380 * u, 86 * u, 30 * u), 6 * u,
                          6 * u);
    }
    return image;
}

// The arrow leaves here without a control point; callers that want it bent set `control` on the
// returned value.
Annotation arrow(QPointF from, QPointF to, ArrowStyle style, const QColor &color, qreal width)
{
    Annotation a(AnnotationKind::arrow, from, to, color, width);
    a.arrowStyle = style;
    return a;
}

// Start and end are the same point, so the position is all the geometry given. The caller passes
// `size` already scaled, while the width stays 4 at any scale. Callouts are made from this by
// setting `filled` and `pointer` afterwards.
Annotation textAt(QPointF at, const QString &content, const QColor &color, qreal size)
{
    Annotation a(AnnotationKind::text, at, at, color, 4);
    a.text = content;
    a.fontSize = size;
    return a;
}

// Every kind and arrow style once, laid out over a 1600 x 1000 sheet scaled by u.
QList<Annotation> everyKind(qreal u, const QImage &picture)
{
    const QColor red(0xFF, 0, 0), sky(0x3A, 0x86, 0xFF), mint(0x2B, 0xD6, 0x7B), yellow(0xFF, 0xD2, 0x3F),
        lavender(0x8E, 0x6C, 0xFF), graphite(0x1F, 0x23, 0x28);
    const qreal lw = 6 * u;
    QList<Annotation> list;
    const QList<ArrowStyle> styles{ArrowStyle::sketch, ArrowStyle::outline, ArrowStyle::filled, ArrowStyle::line,
                                   ArrowStyle::double_};
    // The rows are 70 apart, from y 120 to 400, and each arrow rises 40 towards its tip. Odd rows
    // are sky and even ones red, so neighbouring styles are easy to tell apart.
    for (int i = 0; i < styles.size(); ++i) {
        const qreal y = (120 + 70 * i) * u;
        list.append(arrow(QPointF(330 * u, y + 40 * u), QPointF(600 * u, y), styles[i], i % 2 ? sky : red, lw));
    }
    Annotation curved = arrow(QPointF(650 * u, 480 * u), QPointF(900 * u, 140 * u), ArrowStyle::sketch, red, lw);
    curved.control = QPointF(950 * u, 420 * u);
    list.append(curved);
    Annotation bent = arrow(QPointF(660 * u, 520 * u), QPointF(960 * u, 560 * u), ArrowStyle::filled, lavender, lw);
    bent.control = QPointF(800 * u, 420 * u);
    list.append(bent);

    Annotation rectangle(AnnotationKind::rectangle, QPointF(340 * u, 520 * u), QPointF(560 * u, 600 * u), red, 5 * u);
    list.append(rectangle);
    Annotation filledRectangle(AnnotationKind::rectangle, QPointF(340 * u, 630 * u), QPointF(460 * u, 690 * u), mint, 5 * u);
    filledRectangle.filled = true;
    list.append(filledRectangle);
    list.append(Annotation(AnnotationKind::ellipse, QPointF(480 * u, 620 * u), QPointF(640 * u, 700 * u), sky, 5 * u));
    Annotation filledEllipse(AnnotationKind::ellipse, QPointF(660 * u, 620 * u), QPointF(760 * u, 700 * u), yellow, 5 * u);
    filledEllipse.filled = true;
    list.append(filledEllipse);
    list.append(Annotation(AnnotationKind::line, QPointF(340 * u, 730 * u), QPointF(620 * u, 760 * u), graphite, 4 * u));
    Annotation curve(AnnotationKind::line, QPointF(340 * u, 800 * u), QPointF(620 * u, 800 * u), lavender, 4 * u);
    curve.control = QPointF(480 * u, 720 * u);
    list.append(curve);

    // Freehand kinds carry their shape in `points`, so start and end stay empty. The 31 points run
    // from x 660 to 900 and swing 25 either side of y 760.
    Annotation pen(AnnotationKind::pen, {}, {}, red, 5 * u);
    for (int i = 0; i <= 30; ++i)
        pen.points.append(QPointF((660 + 8 * i) * u, (760 + 25 * std::sin(i / 3.0)) * u));
    list.append(pen);
    // The strip starts just left of the screenshot's text column, which begins at 60 + 280 = 340,
    // and lies between the baselines at 360 and 380, so the highlighter is seen over text.
    Annotation marker(AnnotationKind::highlighter, {}, {}, yellow, 4 * u);
    marker.points = {QPointF(335 * u, 366 * u), QPointF(800 * u, 366 * u)};
    list.append(marker);

    list.append(textAt(QPointF(1000 * u, 100 * u), "Texto normal", red, 30 * u));
    Annotation handwritten = textAt(QPointF(1000 * u, 150 * u), "Escrito a mano", graphite, 30 * u);
    handwritten.handwritten = true;
    list.append(handwritten);
    list.append(textAt(QPointF(1000 * u, 200 * u), "Texto blanco", Qt::white, 30 * u));

    // A callout is a text annotation with `filled` set; without a tip the pointer stays empty and
    // it has no tail. The four calls below put the tip under, to the right of, above, and nowhere.
    const auto callout = [&](QPointF at, const QString &content, const QColor &color, std::optional<QPointF> tip) {
        Annotation a = textAt(at, content, color, 24 * u);
        a.filled = true;
        a.pointer = tip;
        return a;
    };
    list.append(callout(QPointF(1000 * u, 300 * u), "Globo con cola abajo", sky, QPointF(1150 * u, 420 * u)));
    list.append(callout(QPointF(1000 * u, 480 * u), "Cola a la derecha", red, QPointF(1420 * u, 500 * u)));
    list.append(callout(QPointF(1080 * u, 620 * u), "Cola arriba", yellow, QPointF(1010 * u, 560 * u)));
    list.append(callout(QPointF(1000 * u, 720 * u), "Sin cola", mint, std::nullopt));

    for (int i = 0; i < 3; ++i) {
        Annotation step(AnnotationKind::step, QPointF((1100 + 90 * i) * u, 850 * u), {}, i == 1 ? yellow : red, 4 * u);
        // The numbers come out as 1, 2 and 12, so that a label of two digits is drawn too.
        step.number = i == 2 ? 12 : i + 1;
        step.fontSize = 28 * u;
        // The middle step goes without a pointer, so both forms are on the sheet. The others point
        // 40 right and 70 up from their own centre, hence the offset from `start`.
        if (i != 1)
            step.pointer = step.start + QPointF(40 * u, -70 * u);
        list.append(step);
    }

    // This one keeps the default `blurStyle`; the next sets its style explicitly.
    Annotation pixelate(AnnotationKind::blur, QPointF(340 * u, 850 * u), QPointF(560 * u, 905 * u), red, 4 * u);
    list.append(pixelate);
    Annotation blur(AnnotationKind::blur, QPointF(580 * u, 850 * u), QPointF(800 * u, 905 * u), red, 4 * u);
    blur.blurStyle = BlurStyle::blur;
    list.append(blur);
    Annotation image(AnnotationKind::image, QPointF(80 * u, 860 * u), QPointF(300 * u, 980 * u), red, 0);
    image.image = picture;
    list.append(image);
    return list;
}

// 50 annotations: the sheet's kinds, then arrows of every style, texts, callouts and steps
// until there are 50, with only the sheet's two blur regions.
QList<Annotation> fiftyMixed(qreal u, const QImage &picture)
{
    // The sheet gives 28 annotations, so the loop below adds 22, with i from 0 to 21: six arrows,
    // six texts, five callouts and five steps. A kind added to everyKind takes the place of one of
    // these, and the total stays 50.
    QList<Annotation> list = everyKind(u, picture);
    const QList<ArrowStyle> styles{ArrowStyle::sketch, ArrowStyle::outline, ArrowStyle::filled, ArrowStyle::line,
                                   ArrowStyle::double_};
    for (int i = 0; list.size() < 50; ++i) {
        // Ten to a row; i / 10 is an integer division on purpose. For i = 21 the column is 1 and
        // the row 2, which gives (220, 240) before scaling.
        const QPointF at((80 + 140 * (i % 10)) * u, (60 + 90 * (i / 10)) * u);
        switch (i % 4) {
        case 0:
            // Arrows come at i = 0, 4, 8 and so on, so i / 4 counts them: i = 16 takes the fifth
            // style and i = 20 starts again at the first.
            list.append(arrow(at, at + QPointF(110 * u, 50 * u), styles[(i / 4) % styles.size()], Qt::red, 6 * u));
            break;
        case 1:
            list.append(textAt(at, "Nota", Qt::red, 24 * u));
            break;
        case 2: {
            Annotation a = textAt(at, "Aquí", QColor(0x3A, 0x86, 0xFF), 22 * u);
            a.filled = true;
            a.pointer = at + QPointF(60 * u, 70 * u);
            list.append(a);
            break;
        }
        default: {
            Annotation a(AnnotationKind::step, at, at, Qt::red, 4 * u);
            a.number = i;
            a.fontSize = 24 * u;
            list.append(a);
        }
        }
    }
    return list;
}

// Paints in list order, later annotations over earlier ones, straight onto what the canvas already
// holds. Drawing twice on one canvas would stack them, so callers pass a fresh copy. The painter
// ends on return, which leaves the canvas free to be replaced or saved.
void drawAnnotations(const Document &doc, EffectCache &cache, QImage &canvas)
{
    QPainter painter(&canvas);
    for (const Annotation &a : doc.annotations)
        Renderer::drawAnnotation(a, doc, cache, painter, true);
}

// Wall time, not CPU time, so work spread over several threads shows as a shorter result. Dividing
// nanoseconds by 1e6 keeps the fraction of a millisecond.
double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Median milliseconds of a few runs; `prepare` runs untimed before each.
double median(const std::function<void()> &work, const std::function<void()> &prepare = [] {}, int runs = 7)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        times.push_back(millisecondsOf(work));
    }
    std::ranges::sort(times);
    // With 7 runs this is index 3, the fourth smallest, so a few slow runs don't move it. An even
    // count gives the upper of the two middle values, and `runs` must be at least 1.
    return times[times.size() / 2];
}

// The filtered image is dropped inside the timed call, so making and freeing it counts. The last
// column is one thread's time over that of all: 80 ms against 20 ms prints x4.00, and below 1 the
// threads cost more than they gain.
void compare(const char *what, const QImage &image, const std::function<QImage(const QImage &, ImageEffects::Threads)> &filter)
{
    const double one = median([&] { filter(image, ImageEffects::Threads::one); });
    const double all = median([&] { filter(image, ImageEffects::Threads::all); });
    std::printf("%-34s %8.2f ms one thread %8.2f ms all threads  (x%.2f)\n", what, one, all, one / all);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the first image is made, because screenshotLike draws text and Qt's fonts
    // need the application object.
    QGuiApplication app(argc, argv);
    std::printf("cores: %d\n", QThread::idealThreadCount());

    const QImage screenshot = screenshotLike(QSize(3840, 2160));
    const QImage region = screenshot.copy(1200, 700, 1000, 600);
    // Sigma 12 and blocks of 9 are also written out in the labels below; change them together.
    const auto blur = [](const QImage &image, ImageEffects::Threads t) { return ImageEffects::gaussianBlur(image, 12, t); };
    const auto pixelate = [](const QImage &image, ImageEffects::Threads t) { return ImageEffects::pixelate(image, 9, t); };
    compare("blur 3840x2160, sigma 12", screenshot, blur);
    compare("pixelate 3840x2160, blocks of 9", screenshot, pixelate);
    compare("blur 1000x600, sigma 12", region, blur);
    compare("pixelate 1000x600, blocks of 9", region, pixelate);
    // Where threads start to pay: no size should be slower with them than without.
    for (const QSize size : {QSize(160, 100), QSize(256, 160), QSize(400, 250), QSize(512, 320), QSize(640, 400),
                             QSize(800, 500), QSize(1000, 600), QSize(1280, 800), QSize(1600, 1000), QSize(1920, 1080)}) {
        // The largest part ends at 3120 x 1780, inside the screenshot. QImage::copy fills whatever
        // lies outside with transparent pixels, so a larger size or another origin could measure
        // partly empty input.
        const QImage part = screenshot.copy(QRect(QPoint(1200, 700), size));
        const QString label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // The pointer from qPrintable lives until the end of this statement, long enough for the
        // printing inside compare; it can't be kept in a variable.
        compare(qPrintable("  blur " + label), part, blur);
        compare(qPrintable("  pixelate " + label), part, pixelate);
    }

    // Has to match the scale screenshotLike works out from the same width, 2.4 here, for the
    // annotations to lie where the layout expects them.
    const qreal u = 3840 / 1600.0;
    Document doc{screenshot, fiftyMixed(u, screenshotLike(QSize(400, 250))), 1};
    EffectCache cache;
    // A deep copy. A plain assignment would share the pixels, and the first painter would then
    // copy some 33 MB inside the timed drawing.
    QImage canvas = doc.image.copy();
    // This has to be the first drawing with `cache`: it is still empty here, and the warm runs
    // below rely on what this one puts in. The canvas is renewed in the untimed step before each
    // of them.
    const double cold = millisecondsOf([&] { drawAnnotations(doc, cache, canvas); });
    const double warm = median([&] { drawAnnotations(doc, cache, canvas); }, [&] { canvas = doc.image.copy(); });
    std::printf("draw %lld annotations on 3840x2160  %8.1f ms first (filters the image) %8.1f ms later\n",
                qlonglong(doc.annotations.size()), cold, warm);

    if (argc > 1) {
        const QImage small = screenshotLike(QSize(1600, 1000));
        // At scale 1 the sheet's coordinates are pixels of the 1600x1000 screenshot. It has its
        // own cache, apart from the one that was timed.
        Document sheet{small, everyKind(1, screenshotLike(QSize(400, 250))), 1};
        EffectCache sheetCache;
        QImage sheetCanvas = sheet.image.copy();
        drawAnnotations(sheet, sheetCache, sheetCanvas);
        // Qt chooses the image format from the file name's suffix, so an unknown suffix fails here
        // just as an unwritable path does, and the exit code becomes 1.
        if (!sheetCanvas.save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "could not write %s\n", argv[1]);
            return 1;
        }
        std::printf("sheet of every kind written to %s\n", argv[1]);
    }
    return 0;
}
