/*
 * Draws annotations onto small images and checks single pixels, pixel counts or whole images
 * against positions worked out from the geometry. make() and text() build an annotation, and
 * render() paints it through Renderer::drawAnnotation() onto a copy of a document's image with a
 * fresh EffectCache. The predicates and counters then sort the resulting pixels into red, whitish
 * or changed. Expected positions rest on pixel centres lying at half coordinates, and thresholds
 * leave room for antialiasing and soft shadows. The test fonts are loaded once, before the first
 * text is measured or drawn.
 */
#include "TestFonts.h"

#include "document/EffectCache.h"
#include "document/Renderer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

const QColor red(255, 0, 0);
// Not quite white, so that a white halo and a dark shadow both alter it and count as a change.
const QColor background(240, 240, 240);

QImage flatImage(int width, int height, const QColor &color = background)
{
    // The same format as the canvas in render(). QImage's == is false between different formats,
    // so the comparisons of whole images depend on it.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage noiseImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed gives the same noise on every run. Forcing alpha to 255 keeps the pixels
    // valid as premultiplied colours, whose channels may not exceed their alpha.
    QRandomGenerator random(3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Renders annotations over the document's image, as the renderer's document pass does.
QImage render(const Document &doc, const QList<Annotation> &annotations, bool drawText = true)
{
    // The canvas is a copy, so drawing leaves doc.image as it was. Tests can therefore compare the
    // result with the document's own pixels afterwards.
    QImage canvas = doc.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EffectCache cache;
    QPainter painter(&canvas);
    for (const Annotation &a : annotations)
        Renderer::drawAnnotation(a, doc, cache, painter, drawText);
    return canvas;
}

QImage render(const Annotation &a, bool drawText = true, QSize size = QSize(200, 150))
{
    return render(Document{flatImage(size.width(), size.height()), {}, 1}, {a}, drawText);
}

Annotation make(AnnotationKind kind, QPointF start, QPointF end, qreal lineWidth = 4)
{
    return Annotation(kind, start, end, red, lineWidth);
}

Annotation text(const QString &content, bool filled, const QColor &color = red)
{
    Annotation a(AnnotationKind::text, QPointF(40, 40), QPointF(40, 40), color, 4);
    a.text = content;
    a.filled = filled;
    a.fontSize = 24;
    return a;
}

// Both loops include the last row and column, as QRect's bottom() and right() are inside the
// rectangle: QRect(130, 75, 40, 1) covers x 130 to 169 in row 75. Coordinates beyond the image
// count as zero and are not read.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.rect().contains(x, y) && test(image.pixel(x, y));
    return count;
}

// Accepts red over the background only from about three quarters coverage: green is 240 x (1 -
// coverage), which drops below 60 at 0.75. A half-covered edge pixel has green 120 and is refused.
bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// The background's 240 passes too, so counts made with this stay inside a coloured shape.
bool isWhitish(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

// Pixels that differ from the untouched background outside `area`.
int changedOutside(const QImage &image, const QRectF &area)
{
    // Pixels are judged by their centres. An empty QRectF contains no point, so passing one counts
    // changes over the whole image.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += !area.contains(x + 0.5, y + 0.5) && image.pixel(x, y) != background.rgb();
    return count;
}

} // namespace

class AnnotationDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawsWithinItsBounds_data();
    void drawsWithinItsBounds();
    void filledAndOutlined();
    void outlineIsTheLineWidthWide_data();
    void outlineIsTheLineWidthWide();
    void shadowFallsDownwards();
    void rectangleCorner();
    void highlighterMultiplies();
    void singlePointStrokes();
    void zeroLengthArrowDrawsNothing_data();
    void zeroLengthArrowDrawsNothing();
    void sketchArrowLookFollowsTheId();
    void emptyTextDrawsNothing();
    void glyphlessText();
    void glowContrastsWithText();
    void calloutJoinsItsTailWithoutSeam_data();
    void calloutJoinsItsTailWithoutSeam();
    void stepNumberIsCentred();
    void pixelateRegionShowsTheCachedBlocks();
    void blurRegionKeepsFlatEdges();
    void tinyBlurRegionDrawsNothing();
    void insertedImageIsStretched();
    void stateDoesNotLeak();
};

void AnnotationDrawingTest::initTestCase()
{
    // Text sizes, and with them bubbles and tails, are measured with these fonts.
    QVERIFY(loadTestFonts());
}

void AnnotationDrawingTest::drawsWithinItsBounds_data()
{
    QTest::addColumn<Annotation>("annotation");
    QTest::addColumn<QPoint>("inside"); // a pixel the annotation covers, or none to ask for any
    QTest::addColumn<int>("margin");     // how far shadows and glows reach beyond the bounds

    // The straight arrow falls 50 over a run of 120, so at x 140 it is at y 100 - 100 x 50 / 120 =
    // 58.3, which gives the pixel (140, 58).
    const QPointF from(40, 100), to(160, 50);
    for (ArrowStyle style : allCases<ArrowStyle>()) {
        Annotation arrow = make(AnnotationKind::arrow, from, to);
        arrow.arrowStyle = style;
        QTest::newRow(qPrintable("arrow " + rawValue(style))) << arrow << QPoint(140, 58) << 8;
    }
    Annotation curved = make(AnnotationKind::arrow, from, to);
    curved.control = QPointF(60, 20);
    QTest::newRow("curved arrow") << curved << QPoint(73, 44) << 8;
    QTest::newRow("rectangle") << make(AnnotationKind::rectangle, QPointF(50, 40), QPointF(150, 110))
                               << QPoint(50, 75) << 8;
    QTest::newRow("ellipse") << make(AnnotationKind::ellipse, QPointF(50, 40), QPointF(150, 110)) << QPoint(100, 40)
                             << 8;
    // The curve's middle is a quarter of each end plus half the control point: y = 25 + 12.5 + 70
    // = 107.5, at x 100.
    Annotation line = make(AnnotationKind::line, from, to);
    line.control = QPointF(100, 140);
    QTest::newRow("curved line") << line << QPoint(100, 107) << 8;
    Annotation pen = make(AnnotationKind::pen, {}, {});
    pen.points = {{40, 40}, {80, 90}, {120, 60}, {160, 100}};
    QTest::newRow("pen") << pen << QPoint(40, 40) << 8;
    // Five line widths make the stroke 20 high, from y 65 to 85, so row 80 is covered. Margin 0
    // means that nothing may spill over the bounds, not even a shadow.
    Annotation highlighter = make(AnnotationKind::highlighter, {}, {});
    highlighter.points = {{40, 75}, {160, 75}};
    QTest::newRow("highlighter") << highlighter << QPoint(100, 80) << 0;
    QTest::newRow("text") << text("Hola", false) << QPoint() << 6; // glyph pixels depend on the font
    Annotation callout = text("Hola", true);
    callout.pointer = QPointF(150, 140);
    QTest::newRow("callout with pointer") << callout << QPoint(148, 137) << 10;
    Annotation step = make(AnnotationKind::step, QPointF(60, 60), QPointF(60, 60));
    step.fontSize = 24;
    step.pointer = QPointF(140, 120);
    QTest::newRow("step with pointer") << step << QPoint(136, 116) << 10;
    // The card's shadow spreads much further than those of the other kinds, hence the margin of
    // 30.
    Annotation picture = make(AnnotationKind::image, QPointF(50, 40), QPointF(150, 110), 0);
    picture.image = flatImage(10, 10, Qt::blue);
    QTest::newRow("image") << picture << QPoint(100, 75) << 30;
}

void AnnotationDrawingTest::drawsWithinItsBounds()
{
    QFETCH(Annotation, annotation);
    QFETCH(QPoint, inside);
    QFETCH(int, margin);
    const QImage image = render(annotation);
    // A null point is (0, 0), so no row can name the image's top left pixel as its inside point.
    if (!inside.isNull())
        QVERIFY2(image.pixel(inside) != background.rgb(), "nothing drawn where the geometry says");
    else
        QVERIFY(changedOutside(image, QRectF()) > 0);
    const QRectF area = annotation.bounds().adjusted(-margin, -margin, margin, margin);
    QCOMPARE(changedOutside(image, area), 0);
}

void AnnotationDrawingTest::filledAndOutlined()
{
    for (AnnotationKind kind : {AnnotationKind::rectangle, AnnotationKind::ellipse}) {
        Annotation a = make(kind, QPointF(50, 40), QPointF(150, 110));
        const QImage outlined = render(a);
        // With outline width 4 the edge at x 150 is painted from 148 to 152. The middle therefore
        // stays untouched until the shape is filled.
        QCOMPARE(outlined.pixel(100, 75), background.rgb());
        QCOMPARE(outlined.pixel(150, 75), red.rgb());
        a.filled = true;
        const QImage filled = render(a);
        QCOMPARE(filled.pixel(100, 75), red.rgb());
        QCOMPARE(filled.pixel(148, 75), red.rgb());
    }
}

void AnnotationDrawingTest::outlineIsTheLineWidthWide_data()
{
    QTest::addColumn<AnnotationKind>("kind");
    QTest::addColumn<int>("lineWidth");
    // Even widths put both sides of the outline on pixel borders: width 4 around x 150 fills
    // columns 148 to 151. Width 5 would end in half-covered pixels, which isRed() refuses, and the
    // count would be 4.
    for (AnnotationKind kind : {AnnotationKind::rectangle, AnnotationKind::ellipse})
        for (int lineWidth : {4, 8, 12})
            QTest::addRow("%s %d", kind == AnnotationKind::rectangle ? "rectangle" : "ellipse", lineWidth)
                << kind << lineWidth;
}

void AnnotationDrawingTest::outlineIsTheLineWidthWide()
{
    // The outline is centred on the shape's edge: at the middle of the right edge (x 150) and of
    // the top edge (y 40) it covers lineWidth whole pixels.
    QFETCH(AnnotationKind, kind);
    QFETCH(int, lineWidth);
    const QImage image = render(make(kind, QPointF(50, 40), QPointF(150, 110), lineWidth));
    QCOMPARE(countPixels(image, QRect(130, 75, 40, 1), isRed), lineWidth);
    QCOMPARE(countPixels(image, QRect(100, 20, 1, 40), isRed), lineWidth);
}

void AnnotationDrawingTest::shadowFallsDownwards()
{
    // A filled rectangle at pixel scale 2: the shadow is offset 2.4 pixels down, so just below
    // the shape is darker than just above it.
    Annotation a = make(AnnotationKind::rectangle, QPointF(50, 40), QPointF(150, 110));
    a.filled = true;
    const QImage image = render(Document{flatImage(200, 150), {}, 2}, {a});
    // The two pixels are equally far from the shape: the centre of row 112 is 2.5 below the edge
    // at 110, and that of row 37 is 2.5 above the edge at 40. A shadow without offset would darken
    // both alike.
    QVERIFY(qRed(image.pixel(100, 112)) < qRed(image.pixel(100, 37)) - 20);
    QVERIFY(qRed(image.pixel(100, 37)) < background.red()); // soft, so it spreads upwards a little
}

void AnnotationDrawingTest::rectangleCorner()
{
    // 100 x 100 with lw 4 at ps 2: corner radius min(2 x 2 + 1.4 x 4, 50) = 9.6.
    Annotation a = make(AnnotationKind::rectangle, QPointF(50, 20), QPointF(150, 120));
    a.filled = true;
    // The corner's centre is at (59.6, 29.6). Pixel (52, 22) has its own centre at (52.5, 22.5),
    // 7.1 away on both axes, which makes 10.04 and lies beyond the radius of 9.6.
    const QImage image = render(Document{flatImage(200, 150), {}, 2}, {a});
    QVERIFY(!isRed(image.pixel(52, 22)));  // 10 from the corner's centre: outside
    QCOMPARE(image.pixel(54, 24), red.rgb()); // 7.2 from it: inside
    QVERIFY(isRed(image.pixel(50, 30))); // the straight edge starts 9.6 down
}

void AnnotationDrawingTest::highlighterMultiplies()
{
    const QColor under(200, 150, 100);
    const QColor yellow(0xFF, 0xD2, 0x3F);
    Annotation a(AnnotationKind::highlighter, {}, {}, yellow, 4);
    a.points = {{10, 20}, {90, 20}};
    const QImage image = render(Document{flatImage(100, 40, under), {}, 1}, {a});
    const QRgb p = image.pixel(50, 20);
    // Multiply blending at opacity 0.42: b is the channel below, h the highlighter's. For green,
    // 150 x 0.58 + 150 x 210 / 255 x 0.42 = 87 + 51.9 = 138.9. Red stays at 200, because
    // multiplying by 255 / 255 changes nothing.
    const auto expected = [](int b, int h) { return b * (1 - 0.42) + b * h / 255.0 * 0.42; };
    QVERIFY(qAbs(qRed(p) - expected(200, 0xFF)) <= 1);
    QVERIFY(qAbs(qGreen(p) - expected(150, 0xD2)) <= 1);
    QVERIFY(qAbs(qBlue(p) - expected(100, 0x3F)) <= 1);
    // 5 x lw wide: 10 either side of the middle.
    QCOMPARE(image.pixel(50, 11), p);
    // The stroke runs from y 10 to 30, so row 11 has the full effect and row 8 none.
    QCOMPARE(image.pixel(50, 8), under.rgb());
}

void AnnotationDrawingTest::singlePointStrokes()
{
    // A highlighter click is a square of side 5 x lw, a pen click a round dot of diameter lw.
    Annotation marker = make(AnnotationKind::highlighter, {}, {}, 4);
    marker.points = {{50, 50}};
    // The square reaches from 40 to 60 on both axes. Testing two opposite corners tells it from a
    // round dot, which would leave them bare.
    const QImage square = render(marker);
    QVERIFY(square.pixel(41, 41) != background.rgb());
    QVERIFY(square.pixel(58, 58) != background.rgb());
    QCOMPARE(square.pixel(38, 50), background.rgb());

    Annotation pen = make(AnnotationKind::pen, {}, {}, 10);
    pen.points = {{50, 50}};
    // The radius is 5. Pixel (46, 50) has its centre about 3.5 from the middle, whereas that of
    // (46, 46) is 4.95 away, so the circle's edge cuts through it and isRed() refuses the partial
    // coverage.
    const QImage dot = render(pen);
    QCOMPARE(dot.pixel(50, 50), red.rgb());
    QCOMPARE(dot.pixel(46, 50), red.rgb());
    QVERIFY(!isRed(dot.pixel(46, 46))); // the dot's bounding corner stays outside the circle
}

void AnnotationDrawingTest::zeroLengthArrowDrawsNothing_data()
{
    QTest::addColumn<ArrowStyle>("style");
    for (ArrowStyle style : allCases<ArrowStyle>())
        QTest::newRow(qPrintable(rawValue(style))) << style;
}

void AnnotationDrawingTest::zeroLengthArrowDrawsNothing()
{
    QFETCH(ArrowStyle, style);
    Annotation a = make(AnnotationKind::arrow, QPointF(80, 80), QPointF(80, 80));
    a.arrowStyle = style;
    // With no direction to point in, neither head, shaft nor shadow may leave a mark, whatever the
    // style.
    QCOMPARE(render(a), flatImage(200, 150));
}

void AnnotationDrawingTest::sketchArrowLookFollowsTheId()
{
    Annotation a = make(AnnotationKind::arrow, QPointF(30, 120), QPointF(170, 30));
    a.arrowStyle = ArrowStyle::sketch;
    const QImage first = render(a);
    Annotation copy = a; // same id
    copy.color = red;
    // Drawing the copy again must repeat the hand-drawn look exactly, or the arrow would change
    // shape at each repaint. The arrow from make() below has the same geometry and style but a
    // different id, and so looks different.
    QCOMPARE(render(copy), first);
    Annotation other = make(AnnotationKind::arrow, QPointF(30, 120), QPointF(170, 30));
    other.arrowStyle = ArrowStyle::sketch;
    QVERIFY(render(other) != first);
    // No shadow: nothing but the arrow's own colour over the background.
    QCOMPARE(countPixels(first, first.rect(), [](QRgb p) { return qRed(p) < 200; }), 0);
}

void AnnotationDrawingTest::emptyTextDrawsNothing()
{
    for (bool filled : {false, true}) {
        Annotation a = text(QString(), filled);
        // The pointer is set so that a callout without text would show a stray tail if its drawing
        // were not skipped as a whole.
        a.pointer = QPointF(150, 140);
        QCOMPARE(render(a), flatImage(200, 150));
    }
}

void AnnotationDrawingTest::glyphlessText()
{
    // For unfilled text, leaving out the glyphs leaves out their glow as well, so the image stays
    // untouched.
    QCOMPARE(render(text("Hola", false), false), flatImage(200, 150));

    // A red callout's text is white; without glyphs the bubble, halo and gloss stay.
    const Annotation callout = text("Hola", true);
    // The rectangle of the text itself, rounded outwards to whole pixels. It lies within the
    // bubble, so whitish pixels found in it are glyphs and not background.
    const QRect box = QRectF(callout.start, callout.textSize()).toAlignedRect();
    const QImage withText = render(callout, true);
    const QImage bubbleOnly = render(callout, false);
    QVERIFY(countPixels(withText, box, isWhitish) > 20);
    QCOMPARE(countPixels(bubbleOnly, box, isWhitish), 0);
    QVERIFY(countPixels(bubbleOnly, box, isRed) > box.width() * box.height() / 2);
    // The fill has no green at all, so a green value here comes from something light laid over it.
    QVERIFY(qGreen(bubbleOnly.pixel(box.center().x(), box.top() + 1)) > 5); // the gloss
    QVERIFY(isWhitish(bubbleOnly.pixel(callout.textBubble().center().x(), callout.textBubble().top() - 1))); // the halo
}

void AnnotationDrawingTest::glowContrastsWithText()
{
    // On mid grey, red text (luminance 0.21) gets a white glow and white text a black one.
    const QImage grey = flatImage(200, 150, QColor(128, 128, 128));
    const auto glowPixels = [&](const QColor &color, const std::function<bool(QRgb)> &test) {
        const QImage image = render(Document{grey, {}, 1}, {text("Hola", false, color)});
        return countPixels(image, image.rect(), test);
    };
    // The limits are 12 either side of the grey 128. Requiring red and green within 4 of each
    // other drops the red glyphs and their blended edges, which leaves the glow.
    const auto lighterGrey = [](QRgb p) { return qRed(p) > 140 && qAbs(qRed(p) - qGreen(p)) < 4; };
    const auto darkerGrey = [](QRgb p) { return qRed(p) < 116 && qAbs(qRed(p) - qGreen(p)) < 4; };
    QVERIFY(glowPixels(red, lighterGrey) > 20);
    QCOMPARE(glowPixels(red, darkerGrey), 0);
    // White glyphs pass lighterGrey themselves, so for white text it is the dark pixels that give
    // the glow away.
    QVERIFY(glowPixels(Qt::white, darkerGrey) > 20);
}

void AnnotationDrawingTest::calloutJoinsItsTailWithoutSeam_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("across"); // unit step from the bubble's inside out along the tail
    QTest::newRow("tail below") << QPointF(75, 140) << QPointF(0, 1);
    QTest::newRow("tail to the right") << QPointF(190, 62) << QPointF(1, 0);
}

void AnnotationDrawingTest::calloutJoinsItsTailWithoutSeam()
{
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, across);
    Annotation callout = text("Hola", true);
    callout.pointer = pointer;
    const QRectF bubble = callout.textBubble();
    // Glyphs are left out, as a white letter on the sampled path would break the run of red.
    const QImage image = render(callout, false);
    // From inside the bubble, across its edge and into the tail: one flat fill, no halo line.
    const QPointF edge = across.y() > 0 ? QPointF(bubble.center().x() + 0.6 * (pointer.x() - bubble.center().x()), bubble.bottom())
                                        : QPointF(bubble.right(), bubble.bottom() - 0.3 * 24 - 0.4 * 24);
    // Step 0 lies on the bubble's edge, the negative steps inside and the positive ones in the
    // tail. A halo drawn around the bubble after the tail, or the other way round, would show up
    // here as pixels that are not pure red.
    for (int step = -5; step <= 4; ++step) {
        const QPointF p = edge + step * across;
        QCOMPARE(image.pixel(p.toPoint()), red.rgb());
    }
}

void AnnotationDrawingTest::stepNumberIsCentred()
{
    Annotation step = make(AnnotationKind::step, QPointF(100, 75), QPointF(100, 75));
    step.fontSize = 40;
    step.number = 12;
    const QImage image = render(step, false); // the number shows whatever drawText says
    // At line width 4 and font size 40 the radius is 4 x 1.6 + 40 x 0.42 = 23.2. Pixels count up
    // to 2 short of it, which keeps a light rim out of the digits' box.
    const qreal r = step.stepRadius();
    // Starts as a null rectangle, and uniting that with the first pixel gives just the pixel. From
    // then on it grows to enclose the digits.
    QRect digits;
    for (int y = int(75 - r); y < int(75 + r); ++y)
        for (int x = int(100 - r); x < int(100 + r); ++x)
            if (QLineF(x + 0.5, y + 0.5, 100, 75).length() < r - 2 && isWhitish(image.pixel(x, y)))
                digits |= QRect(x, y, 1, 1);
    QVERIFY(digits.width() > digits.height()); // two digits side by side
    // QRect::center() is a whole pixel, and adding 0.5 gives the coordinate of that pixel's
    // centre, to compare with the badge's centre.
    QVERIFY(qAbs(digits.center().x() + 0.5 - 100) <= 2);
    QVERIFY(qAbs(digits.center().y() + 0.5 - 75) <= 3);
}

void AnnotationDrawingTest::pixelateRegionShowsTheCachedBlocks()
{
    const Document doc{noiseImage(120, 90), {}, 1};
    // No style is set, so the comparison with pixelate blocks also pins the default of blurStyle.
    Annotation region = make(AnnotationKind::blur, QPointF(20, 15), QPointF(100, 75));
    const QImage image = render(doc, {region});
    // The blocks are computed over the whole image and compared at the same coordinates, so their
    // grid belongs to the image and must not shift with the region's corner.
    const QImage blocks = EffectCache::process(BlurStyle::pixelate, doc.image, 1);
    // Inside (clear of the rounded corners) exactly the blocks, with hard edges.
    for (int y = 20; y < 70; ++y)
        for (int x = 25; x < 95; ++x)
            QCOMPARE(image.pixel(x, y), blocks.pixel(x, y));
    // Outside, the image itself.
    for (const QPoint p : {QPoint(19, 40), QPoint(100, 40), QPoint(50, 14), QPoint(50, 75)})
        QCOMPARE(image.pixel(p), doc.image.pixel(p));
}

void AnnotationDrawingTest::blurRegionKeepsFlatEdges()
{
    // Over the whole of a flat image the blur changes nothing, up to the borders.
    Annotation region = make(AnnotationKind::blur, QPointF(0, 0), QPointF(120, 90));
    region.blurStyle = BlurStyle::blur;
    const Document doc{flatImage(120, 90, QColor(30, 120, 200)), {}, 1};
    const QImage image = render(doc, {region});
    // Three of these points are one or two pixels from a border. A blur that took in transparent
    // pixels from beyond the image would fade them, while the middle would still look right.
    for (const QPoint p : {QPoint(2, 45), QPoint(60, 1), QPoint(117, 88), QPoint(60, 45)})
        QCOMPARE(image.pixel(p), qRgb(30, 120, 200));
}

void AnnotationDrawingTest::tinyBlurRegionDrawsNothing()
{
    const Document doc{noiseImage(60, 60), {}, 1};
    // One pixel wide but 40 high: being too thin in one direction is enough for nothing to be
    // drawn.
    const Annotation thin = make(AnnotationKind::blur, QPointF(10, 10), QPointF(11, 50));
    QCOMPARE(render(doc, {thin}), doc.image);
}

void AnnotationDrawingTest::insertedImageIsStretched()
{
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    // The upper row is green and the lower row stays blue. Stretched to 120 x 90 they meet at y
    // 75, and the sampled rows 40 and 110 are 35 away from it, clear of smoothing between the two.
    picture.setPixel(0, 0, qRgb(0, 200, 0));
    picture.setPixel(1, 0, qRgb(0, 200, 0));
    Annotation a = make(AnnotationKind::image, QPointF(40, 30), QPointF(160, 120), 0);
    a.image = picture;
    const QImage image = render(a);
    QCOMPARE(image.pixel(100, 40), qRgb(0, 200, 0)); // top half of the picture
    QCOMPARE(image.pixel(100, 110), qRgb(0, 0, 255)); // bottom half
    QVERIFY(qRed(image.pixel(100, 125)) < background.red() - 10); // the card's shadow below
}

void AnnotationDrawingTest::stateDoesNotLeak()
{
    // A highlighter, then an opaque rectangle over it: the rectangle is exactly its colour.
    Annotation marker = make(AnnotationKind::highlighter, {}, {}, 6);
    marker.points = {{20, 75}, {180, 75}};
    Annotation box = make(AnnotationKind::rectangle, QPointF(60, 50), QPointF(140, 100));
    box.filled = true;
    box.color = QColor(0, 90, 200);
    const Document doc{flatImage(200, 150), {}, 1};
    // A blend mode or opacity left over from the marker would tint the box where it crosses the
    // stroke at (100, 75).
    QCOMPARE(render(doc, {marker, box}).pixel(100, 75), qRgb(0, 90, 200));

    // render() keeps its painter to itself, so this part drives drawAnnotation() on its own. The
    // painter starts with a translation, so that a reset to the identity transform would be
    // noticed as well as a leftover change.
    QImage canvas = flatImage(200, 150);
    QPainter painter(&canvas);
    painter.translate(3, 4);
    const QTransform before = painter.transform();
    EffectCache cache;
    Annotation region = make(AnnotationKind::blur, QPointF(10, 10), QPointF(80, 80));
    for (const Annotation &a : {marker, region, text("Hola", true)})
        Renderer::drawAnnotation(a, doc, cache, painter, true);
    QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    QCOMPARE(painter.opacity(), 1.0);
    QCOMPARE(painter.transform(), before);
    QVERIFY(!painter.hasClipping());
}

QTEST_MAIN(AnnotationDrawingTest)
#include "AnnotationDrawingTest.moc"
