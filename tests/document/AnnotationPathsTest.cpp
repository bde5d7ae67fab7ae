/*
 * Checks the geometry that the renderer's arrow, callout, bubble-tail and union functions return,
 * without opening a window. Some tests look up path elements by index and compare them with
 * coordinates worked out by hand. Others fill paths into images and count pixels, where the
 * covered area matters more than how the outline is built. Helpers at the top make sampled lines,
 * reference shapes and images for both kinds. Tests with several cases take their rows from the
 * function of the same name ending in _data, and the two union tests share one set of rows.
 */
#include "document/AnnotationOutlines.h"
#include "document/Renderer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Gives segments + 1 evenly spaced points with both ends included, so the default of 48 yields 49.
// The segment count must be above zero, as zero would divide 0 by 0 and produce a NaN point.
QList<QPointF> straight(QPointF from, QPointF to, int segments = 48)
{
    QList<QPointF> points;
    // The cast keeps the division in floating point. In integers i / segments would be 0 until the
    // last step, and the points before it would pile up on the start.
    for (int i = 0; i <= segments; ++i)
        points.append(from + (to - from) * (qreal(i) / segments));
    return points;
}

// An element converts to a point by dropping its type, so curve control points come back just like
// end points. The index must lie below elementCount(), and callers compare the count first so that
// a failed count ends the test before any lookup.
QPointF at(const QPainterPath &path, int i)
{
    return path.elementAt(i);
}

qreal distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The tolerance is an absolute distance in path units, not a relative one. A NaN coordinate makes
// the comparison false, so a broken path fails the check instead of slipping through.
bool near(QPointF a, QPointF b, qreal tolerance = 1e-9)
{
    return distance(a, b) <= tolerance;
}

// Pixels covered by the path at 8 pixels per unit, aliased so the count is exact.
QImage raster(const QPainterPath &path, QSize size)
{
    QImage image(size * 8, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill two rasters of the same path could
    // differ outside the shape.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(8, 8);
    painter.fillPath(path, Qt::black);
    return image;
}

// Walks the size of the first image, so the second must be at least as large. Colours are compared
// whole, alpha included.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The path filled over `area` at `scale` pixels per unit. Aliased, a pixel is in exactly when
// its centre is.
QImage fillOver(const QPainterPath &path, const QRectF &area, qreal scale, bool antialiased)
{
    QImage image((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    // The scale has to come before the translation, so that the shift is measured in path units.
    // With an area starting at (820, 120) and a scale of 4, the path point (821, 120) lands on
    // pixel (4, 0).
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    painter.fillPath(path, Qt::black);
    return image;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    // A new path uses the odd-even rule, so winding is set here to match the rule the tests expect
    // of the renderer's own paths.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath disc(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(centre, radius, radius);
    return path;
}

// A badge pointing along +x built by hand: the disc, and a tail whose base points sit at the
// given half-opening on 0.94 R, with edges bent 0.05 R towards the axis.
QPainterPath expectedBadge(QPointF c, qreal r, QPointF tip, qreal halfOpening)
{
    // The disc and the tail stay two overlapping subpaths. Both run clockwise on screen, so their
    // winding numbers add up where they overlap and the fill has no hole there.
    QPainterPath badge;
    badge.setFillRule(Qt::WindingFill);
    badge.addEllipse(c, r, r);
    // Y grows downwards, so the negative angle gives the upper base point. For centre (25, 60),
    // radius 20 and half-opening 0.8 it is about (38.1, 46.5).
    const QPointF b1 = c + 0.94 * r * QPointF(std::cos(-halfOpening), std::sin(-halfOpening));
    const QPointF b2 = c + 0.94 * r * QPointF(std::cos(halfOpening), std::sin(halfOpening));
    badge.moveTo(b1);
    // The upper edge bends down and the lower edge bends up, hence the opposite signs. With the
    // tip at (55, 60) the midpoint of the example's upper edge is about (46.5, 53.3), and the
    // control point sits 1 unit below it. The offset is purely vertical, so this helper only fits
    // tails along +x.
    badge.quadTo((b1 + tip) / 2 + QPointF(0, 0.05 * r), tip);
    badge.quadTo((b2 + tip) / 2 - QPointF(0, 0.05 * r), b2);
    badge.lineTo(c);
    badge.closeSubpath();
    return badge;
}

// Holds one path element in a form that can be listed with braces, type first, so expected and
// actual outlines can be compared entry by entry.
struct Element {
    QPainterPath::ElementType type;
    qreal x;
    qreal y;
};

// Worked out from the hand-drawn arrow's algorithm by an independent script, for the polyline
// (20,80) (50,60) (90,50) (130,55) (160,70), width 6, scale 2 and the id below.
const QUuid goldenSeed("6f1c2a3b-4d5e-4f60-8a71-92b3c4d5e6f7");
// Each pass has 22 elements: 14 for the shaft (a move, four curves of three elements and a final
// line), then two barbs of four elements that end close to the tip (160, 70). The first curve's
// first control point repeats the start because the curve is a quadratic controlled by its own
// start point. The order counts as much as the numbers, since the test compares entries by index.
const QList<Element> goldenSketch{
    // pass 0
    {QPainterPath::MoveToElement, 19.288604378731, 78.932906568097},
    {QPainterPath::CurveToElement, 19.288604378731, 78.932906568097},
    {QPainterPath::CurveToDataElement, 24.524579182893, 76.051376163742},
    {QPainterPath::CurveToDataElement, 34.996528791216, 70.288315355032},
    {QPainterPath::CurveToElement, 45.468478399539, 64.525254546323},
    {QPainterPath::CurveToDataElement, 57.255032677919, 59.724250249010},
    {QPainterPath::CurveToDataElement, 70.356191626357, 55.885302463094},
    {QPainterPath::CurveToElement, 83.457350574795, 52.046354677177},
    {QPainterPath::CurveToDataElement, 96.617882628297, 51.132940764100},
    {QPainterPath::CurveToDataElement, 109.837787786863, 53.145060723862},
    {QPainterPath::CurveToElement, 123.057692945430, 55.157180683623},
    {QPainterPath::CurveToDataElement, 134.757855466086, 58.399732161937},
    {QPainterPath::CurveToDataElement, 144.938275348831, 62.872715158803},
    {QPainterPath::LineToElement, 160.208905172949, 69.582189654102},
    {QPainterPath::MoveToElement, 137.540674837791, 45.517744896961},
    {QPainterPath::CurveToElement, 145.260769748695, 54.546666875932},
    {QPainterPath::CurveToDataElement, 152.822498349737, 62.981834475315},
    {QPainterPath::CurveToDataElement, 160.225860640917, 70.823247695110},
    {QPainterPath::MoveToElement, 126.141243465210, 68.881230490533},
    {QPainterPath::CurveToElement, 138.036359550476, 67.923014104059},
    {QPainterPath::CurveToDataElement, 149.698508949343, 68.058510705425},
    {QPainterPath::CurveToDataElement, 161.127691661808, 69.287720294629},
    // pass 1
    {QPainterPath::MoveToElement, 22.464502772002, 79.617326355555},
    {QPainterPath::CurveToElement, 22.464502772002, 79.617326355555},
    {QPainterPath::CurveToDataElement, 27.176983832079, 76.635312181143},
    {QPainterPath::CurveToDataElement, 36.601945952233, 70.671283832320},
    {QPainterPath::CurveToElement, 46.026908072388, 64.707255483497},
    {QPainterPath::CurveToDataElement, 57.278918971447, 59.708549534525},
    {QPainterPath::CurveToDataElement, 70.357978649411, 55.675165985406},
    {QPainterPath::CurveToElement, 83.437038327376, 51.641782436287},
    {QPainterPath::CurveToDataElement, 96.576927524452, 50.766653034402},
    {QPainterPath::CurveToDataElement, 109.777646240640, 53.049777779751},
    {QPainterPath::CurveToElement, 122.978364956828, 55.332902525100},
    {QPainterPath::CurveToDataElement, 134.702529387506, 58.621535831336},
    {QPainterPath::CurveToDataElement, 144.950139532675, 62.915677698459},
    {QPainterPath::LineToElement, 160.321554750429, 69.356890499143},
    {QPainterPath::MoveToElement, 137.959208801908, 42.291760944813},
    {QPainterPath::CurveToElement, 145.506544918590, 52.381647723700},
    {QPainterPath::CurveToDataElement, 152.920188087279, 61.554238793312},
    {QPainterPath::CurveToDataElement, 160.200138307975, 69.809534153650},
    {QPainterPath::MoveToElement, 128.939548488255, 68.132690063853},
    {QPainterPath::CurveToElement, 140.785895208829, 69.506718936619},
    {QPainterPath::CurveToDataElement, 151.487164593465, 70.038303748328},
    {QPainterPath::CurveToDataElement, 161.043356642165, 69.727444498979},
};

} // namespace

// QtTest runs the private slots as tests and calls a slot ending in _data first to fill the table
// for its namesake. Renaming one of such a pair without the other breaks the link.
class AnnotationPathsTest : public QObject {
    Q_OBJECT
private slots:
    void arrowPathRefusesDegenerateInput();
    void pathsRefuseCoordinatesThatAreNotFinite();
    void arrowPathHeadAndShaft_data();
    void arrowPathHeadAndShaft();
    void smoothPath();
    void sketchArrowMatchesGolden();
    void sketchArrowDependsOnSeedOnly();
    void sketchArrowRefusesDegenerateInput();
    void lineArrowBarbs_data();
    void lineArrowBarbs();
    void lineArrowRefusesZeroLength();
    void calloutPathWithoutTail();
    void calloutPathHalfOpening_data();
    void calloutPathHalfOpening();
    void bubbleTailAnchor_data();
    void bubbleTailAnchor();
    void everyPathFillsWithWinding();
    void filledUnionCoversBothParts_data();
    void filledUnionCoversBothParts();
    void filledUnionDiffersFromPolygonUnionOnlyAtEdges_data();
    void filledUnionDiffersFromPolygonUnionOnlyAtEdges();
};

// At width 4 a length of exactly 2 is still refused and 2.1 is drawn, which pins the limit from
// both sides. The 49 equal points stand for a drag that never moved: plenty of points, but no
// length.
void AnnotationPathsTest::arrowPathRefusesDegenerateInput()
{
    QVERIFY(!Renderer::arrowPath({}, 4));
    QVERIFY(!Renderer::arrowPath({QPointF(5, 5)}, 4));
    QVERIFY(!Renderer::arrowPath({QPointF(0, 0), QPointF(2, 0)}, 4));
    QVERIFY(!Renderer::arrowPath(QList<QPointF>(49, QPointF(30, 30)), 4));
    QVERIFY(Renderer::arrowPath({QPointF(0, 0), QPointF(2.1, 0)}, 4));
}

// Refusal takes the form of each function's return type: no value from arrowPath and
// lineArrowPath, an empty list from sketchArrowPaths, an empty path from calloutPath and
// bubbleTail. Width, tip and rectangle are tried as well as the points.
void AnnotationPathsTest::pathsRefuseCoordinatesThatAreNotFinite()
{
    const qreal inf = qInf();
    const QList<QPointF> infinite = {QPointF(0, 0), QPointF(inf, 10)};
    const QList<QPointF> fine = {QPointF(0, 0), QPointF(80, 10)};
    QVERIFY(!Renderer::arrowPath(infinite, 4));
    QVERIFY(!Renderer::arrowPath(fine, qQNaN()));
    QVERIFY(!Renderer::lineArrowPath(infinite, 4, true));
    QVERIFY(Renderer::sketchArrowPaths(infinite, 4, 1, QUuid::createUuid()).isEmpty());
    QVERIFY(Renderer::calloutPath(QPointF(0, 0), 10, QPointF(inf, 0)).isEmpty());
    QVERIFY(Renderer::bubbleTail(QRectF(0, 0, 100, 40), QPointF(qQNaN(), 80), 20).isEmpty());
    QVERIFY(Renderer::bubbleTail(QRectF(0, 0, inf, 40), QPointF(50, 80), 20).isEmpty());
    QVERIFY(Renderer::arrowPath(fine, 4)); // the same calls with finite values give paths
    QVERIFY(!Renderer::bubbleTail(QRectF(0, 0, 100, 40), QPointF(50, 80), 20).isEmpty());
}

void AnnotationPathsTest::arrowPathHeadAndShaft_data()
{
    QTest::addColumn<qreal>("length");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("head");
    QTest::newRow("L 100, w 4") << qreal(100) << qreal(4) << qreal(16.8);
    QTest::newRow("L 100, thin") << qreal(100) << qreal(1) << qreal(10);
    QTest::newRow("L 10, w 1") << qreal(10) << qreal(1) << qreal(5.5);
    QTest::newRow("L 10, w 8") << qreal(10) << qreal(8) << qreal(5.5);
}

void AnnotationPathsTest::arrowPathHeadAndShaft()
{
    QFETCH(qreal, length);
    QFETCH(qreal, width);
    QFETCH(qreal, head);
    // Along x, so the normal (-v.y, v.x) points down (+y).
    const QList<QPointF> points = straight(QPointF(0, 0), QPointF(length, 0));
    const auto path = Renderer::arrowPath(points, width);
    QVERIFY(path);
    // The shaft stops at the neck, which lies forward of the head's back corners, so the head gets
    // swept-back barbs. For length 100 and width 4 the neck is 13.104 behind the tip.
    const qreal neck = 0.78 * head;
    int samples = 0;
    // Counts the points strictly before the neck, since those are the ones that become shaft
    // outline. At length 100 and width 4 the neck is at x = 86.896 and the spacing about 2.083, so
    // points 0 to 41 count and samples is 42.
    for (int m = 0; m < points.size(); ++m)
        samples += points[m].x() < length - neck;
    // The outline goes up one side, round the head and back down the other. Both sides give 2 * 42
    // elements in that example, and two neck points, two head corners and the tip add 5. With the
    // closing line the total is 90.
    QCOMPARE(path->elementCount(), 2 * samples + 5 + 1); // closing the subpath adds a line back
    // The half-width grows from 0.18 of the width at the tail to 0.55 at the neck, so a width of 4
    // runs from 0.72 to 2.2.
    QVERIFY(near(at(*path, 0), QPointF(0, 0.18 * width)));
    QVERIFY(near(at(*path, samples), QPointF(length - neck, 0.55 * width)));
    QVERIFY(near(at(*path, samples + 1), QPointF(length - head, 0.58 * head)));
    QVERIFY(near(at(*path, samples + 2), QPointF(length, 0)));
    QVERIFY(near(at(*path, samples + 3), QPointF(length - head, -0.58 * head)));
    QVERIFY(near(at(*path, 2 * samples + 4), QPointF(0, -0.18 * width)));
    // The last shaft sample is narrower than the neck.
    QVERIFY(at(*path, samples - 1).y() < 0.55 * width);
}

void AnnotationPathsTest::smoothPath()
{
    QVERIFY(Renderer::smoothPath({}).isEmpty());

    const QPainterPath dot = Renderer::smoothPath({QPointF(3, 4)});
    QCOMPARE(dot.elementCount(), 2);
    QVERIFY(near(at(dot, 0), QPointF(3, 4)));
    QVERIFY(near(at(dot, 1), QPointF(3.01, 4)));

    // Two points: a curve to their midpoint (controlled by the first point), then a line.
    const QPainterPath two = Renderer::smoothPath({QPointF(0, 0), QPointF(10, 20)});
    // A quadratic curve is stored as a cubic of three elements, so the count is one move, three
    // for the curve and one line. The curve therefore ends at index 3.
    QCOMPARE(two.elementCount(), 5);
    QCOMPARE(two.elementAt(1).type, QPainterPath::CurveToElement);
    QVERIFY(near(at(two, 3), QPointF(5, 10)));
    QCOMPARE(two.elementAt(4).type, QPainterPath::LineToElement);
    QVERIFY(near(at(two, 4), QPointF(10, 20)));
}

// Guards the sequence of pseudo-random offsets as well as the shape. Drawing the random numbers in
// another order would move the points even if the result still looked like a sketch.
void AnnotationPathsTest::sketchArrowMatchesGolden()
{
    const QList<QPointF> points{{20, 80}, {50, 60}, {90, 50}, {130, 55}, {160, 70}};
    const QList<QPainterPath> passes = Renderer::sketchArrowPaths(points, 6, 2, goldenSeed);
    QCOMPARE(passes.size(), 2);
    QList<Element> elements;
    for (const QPainterPath &pass : passes)
        for (int i = 0; i < pass.elementCount(); ++i)
            elements.append({pass.elementAt(i).type, pass.elementAt(i).x, pass.elementAt(i).y});
    // This has to pass before the loop, which uses one index for both lists. QCOMPARE leaves the
    // function when it fails.
    QCOMPARE(elements.size(), goldenSketch.size());
    for (int i = 0; i < elements.size(); ++i) {
        QCOMPARE(elements[i].type, goldenSketch[i].type);
        QVERIFY2(near(QPointF(elements[i].x, elements[i].y), QPointF(goldenSketch[i].x, goldenSketch[i].y), 1e-6),
                 qPrintable(QString("element %1").arg(i)));
    }
}

// The same id must give the same strokes again, so a repaint does not make the arrow wobble, while
// a different id must change them.
void AnnotationPathsTest::sketchArrowDependsOnSeedOnly()
{
    const QList<QPointF> points = straight(QPointF(10, 10), QPointF(200, 90));
    const QUuid seed = QUuid::createUuid();
    const QList<QPainterPath> first = Renderer::sketchArrowPaths(points, 5, 1, seed);
    QCOMPARE(Renderer::sketchArrowPaths(points, 5, 1, seed), first);
    QVERIFY(Renderer::sketchArrowPaths(points, 5, 1, QUuid::createUuid()) != first);
}

void AnnotationPathsTest::sketchArrowRefusesDegenerateInput()
{
    QVERIFY(Renderer::sketchArrowPaths({QPointF(1, 1)}, 5, 1, goldenSeed).isEmpty());
    QVERIFY(Renderer::sketchArrowPaths({QPointF(0, 0), QPointF(0, 2)}, 5, 1, goldenSeed).isEmpty());
    QVERIFY(Renderer::sketchArrowPaths(QList<QPointF>(49, QPointF(8, 8)), 5, 1, goldenSeed).isEmpty());
}

// The rows fit a barb of 3.6 widths with a floor of 9. Width 4 gives 14.4, width 1 is lifted to 9,
// and width 2.5 sits exactly where the two meet.
void AnnotationPathsTest::lineArrowBarbs_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("barb");
    QTest::newRow("w 1") << qreal(1) << qreal(9);
    QTest::newRow("w 2.5") << qreal(2.5) << qreal(9);
    QTest::newRow("w 4") << qreal(4) << qreal(14.4);
}

void AnnotationPathsTest::lineArrowBarbs()
{
    QFETCH(qreal, width);
    QFETCH(qreal, barb);
    const QList<QPointF> points = straight(QPointF(0, 50), QPointF(100, 50));
    const int n = points.size();

    const auto single = Renderer::lineArrowPath(points, width, false);
    QVERIFY(single);
    // The 49 sampled points come first, so the head's elements start at index n. At width 4 the
    // first barb ends near (87.23, 43.35).
    QCOMPARE(single->elementCount(), n + 4);
    // Barbs at 0.48 rad either side of the way back, meeting at the tip.
    QVERIFY(near(at(*single, n), QPointF(100 - barb * std::cos(0.48), 50 - barb * std::sin(0.48))));
    QVERIFY(near(at(*single, n + 1), QPointF(100, 50)));
    QVERIFY(near(at(*single, n + 2), QPointF(100 - barb * std::cos(0.48), 50 + barb * std::sin(0.48))));

    const auto both = Renderer::lineArrowPath(points, width, true);
    QVERIFY(both);
    QCOMPARE(both->elementCount(), n + 8);
    // The head at the start is the one at the end turned by half a turn, so its first barb lies
    // below the line, not above it. It follows the end head's four elements.
    QVERIFY(near(at(*both, n + 4), QPointF(barb * std::cos(0.48), 50 + barb * std::sin(0.48))));
    QVERIFY(near(at(*both, n + 5), QPointF(0, 50)));
}

void AnnotationPathsTest::lineArrowRefusesZeroLength()
{
    QVERIFY(!Renderer::lineArrowPath({QPointF(4, 4)}, 3, false));
    QVERIFY(!Renderer::lineArrowPath({QPointF(0, 0), QPointF(2, 0)}, 3, true));
    // An arrow whose start and end coincide: 49 equal samples draw no stray head.
    QVERIFY(!Renderer::lineArrowPath(QList<QPointF>(49, QPointF(40, 40)), 3, false));
    QVERIFY(!Renderer::lineArrowPath(QList<QPointF>(49, QPointF(40, 40)), 3, true));
    QVERIFY(Renderer::lineArrowPath({QPointF(0, 0), QPointF(2.5, 0)}, 3, false));
}

// The tail appears only once the tip is more than 1.05 radii from the centre. With radius 20 that
// is 21, so tips at 0, 21 and 20.99 leave a plain disc and 21.1 grows a tail.
void AnnotationPathsTest::calloutPathWithoutTail()
{
    QPainterPath disc;
    disc.addEllipse(QRectF(30, 30, 40, 40));
    for (const QPointF tip : {QPointF(50, 50), QPointF(50 + 21, 50), QPointF(50, 50 - 20.99)}) {
        const QPainterPath path = Renderer::calloutPath(QPointF(50, 50), 20, tip);
        QCOMPARE(path.elementCount(), disc.elementCount());
        QCOMPARE(path.boundingRect(), disc.boundingRect());
    }
    QVERIFY(Renderer::calloutPath(QPointF(50, 50), 20, QPointF(50 + 21.1, 50)).boundingRect().right() > 71);
}

// The rows fit a straight fall from 0.8 at 1.5 radii to 0.62 at 7.5 radii, held there beyond. At
// 4.5 radii that is 0.8 - 0.03 * 3 = 0.71.
void AnnotationPathsTest::calloutPathHalfOpening_data()
{
    QTest::addColumn<qreal>("distance"); // in radii
    QTest::addColumn<qreal>("halfOpening");
    QTest::newRow("1.5 R: widest") << qreal(1.5) << qreal(0.8);
    QTest::newRow("4.5 R") << qreal(4.5) << qreal(0.71);
    QTest::newRow("7.5 R: narrowest") << qreal(7.5) << qreal(0.62);
    QTest::newRow("12 R: still narrowest") << qreal(12) << qreal(0.62);
}

void AnnotationPathsTest::calloutPathHalfOpening()
{
    // This local hides the distance() helper for the rest of the function. It counts radii, so it
    // is multiplied by r before use.
    QFETCH(qreal, distance);
    QFETCH(qreal, halfOpening);
    const qreal r = 20;
    const QPointF c(25, 60);
    const QPointF tip = c + QPointF(distance * r, 0);
    const QSize size(int(tip.x() + 5), 120);
    const QImage actual = raster(Renderer::calloutPath(c, r, tip), size);
    // Most of the tail's base hides inside the disc, so a wrong opening changes few pixels:
    // the outline must match the stated half-opening better than slightly wider or narrower.
    const auto mismatch = [&](qreal opening) {
        return differingPixels(actual, raster(expectedBadge(c, r, tip, opening), size));
    };
    const int exact = mismatch(halfOpening);
    // Both comparisons are strict, so an opening that fits no better than its neighbours 0.03 away
    // fails. No mismatch of zero is demanded, which leaves room for small differences at the
    // edges.
    QVERIFY2(exact < mismatch(halfOpening - 0.03) && exact < mismatch(halfOpening + 0.03),
             qPrintable(QString("%1 / %2 / %3").arg(mismatch(halfOpening - 0.03)).arg(exact).arg(mismatch(halfOpening + 0.03))));
}

// Tips above or below the bubble attach to the top or bottom edge, even (-300, -80), which is
// further off sideways. Tips within its height attach to a side. For a tip at x = 50 the anchor is
// 100 + 0.6 * (50 - 100) = 70. For x = -300 the same sum gives -140, so it is held at the corner
// radius 6 plus the half-base 9.6. The smallest bubble would need 2 * (6 + 5.2) = 22.4 of a
// 20-unit edge, so its anchor falls back to the middle.
void AnnotationPathsTest::bubbleTailAnchor_data()
{
    QTest::addColumn<QRectF>("bubble");
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("halfBase");
    QTest::newRow("below the middle of a wide bubble")
        << QRectF(0, 0, 200, 60) << QPointF(100, 150) << QPointF(100, 60) << QPointF(9.6, 0);
    QTest::newRow("above, towards the left: follows 0.6 of the way")
        << QRectF(0, 0, 200, 60) << QPointF(50, -80) << QPointF(70, 0) << QPointF(9.6, 0);
    QTest::newRow("above, far left: held clear of the corner")
        << QRectF(0, 0, 200, 60) << QPointF(-300, -80) << QPointF(6 + 9.6, 0) << QPointF(9.6, 0);
    QTest::newRow("far right at the vertical middle")
        << QRectF(0, 0, 200, 60) << QPointF(400, 30) << QPointF(200, 30) << QPointF(0, 8);
    QTest::newRow("left, low: follows the tip's height")
        << QRectF(0, 0, 200, 60) << QPointF(-100, 40) << QPointF(0, 40) << QPointF(0, 8);
    QTest::newRow("too small for the base: edge midpoint")
        << QRectF(0, 0, 20, 20) << QPointF(60, 100) << QPointF(10, 20) << QPointF(5.2, 0);
}

void AnnotationPathsTest::bubbleTailAnchor()
{
    QFETCH(QRectF, bubble);
    QFETCH(QPointF, tip);
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, halfBase);
    // The expected half-bases and the corner radius of 6 in the rows hold for this font size, so
    // changing it means working out the rows again.
    const qreal fontSize = 20;
    const QPainterPath tail = Renderer::bubbleTail(bubble, tip, fontSize);
    // The curves take three elements each, which is why the checked indices step from 1 to the tip
    // at 4 and on to 7.
    QCOMPARE(tail.elementCount(), 10);
    QVERIFY(near(at(tail, 1), anchor - halfBase));
    QVERIFY(near(at(tail, 4), tip));
    QVERIFY(near(at(tail, 7), anchor + halfBase));
    // The base reaches 0.9 corner radii into the bubble, so the union has no seam.
    const qreal corner = std::min(bubble.height() / 2, 0.3 * fontSize);
    // The unit vector points from the anchor to the tip, so subtracting it goes back into the
    // bubble. In the first row it is (0, 1) and the inner base lies at y = 60 - 5.4 = 54.6. Tip
    // and anchor must differ, or this divides by zero.
    const QPointF u = (tip - anchor) / distance(tip, anchor);
    QVERIFY(near(at(tail, 0), anchor - 0.9 * corner * u - halfBase));
    QVERIFY(near(at(tail, 8), anchor - 0.9 * corner * u + halfBase));
    QVERIFY(bubble.contains(at(tail, 0)));
}

// Winding matters where subpaths overlap, as a disc and its tail do: the odd-even rule would leave
// the shared area empty. The results are dereferenced unchecked because this line is long enough
// to be accepted.
void AnnotationPathsTest::everyPathFillsWithWinding()
{
    const QList<QPointF> points = straight(QPointF(0, 0), QPointF(80, 30));
    QCOMPARE(Renderer::arrowPath(points, 4)->fillRule(), Qt::WindingFill);
    QCOMPARE(Renderer::lineArrowPath(points, 4, true)->fillRule(), Qt::WindingFill);
    QCOMPARE(Renderer::smoothPath(points).fillRule(), Qt::WindingFill);
    QCOMPARE(Renderer::sketchArrowPaths(points, 4, 1, goldenSeed).first().fillRule(), Qt::WindingFill);
    QCOMPARE(Renderer::calloutPath(QPointF(0, 0), 10, QPointF(50, 0)).fillRule(), Qt::WindingFill);
    QCOMPARE(Renderer::bubbleTail(QRectF(0, 0, 100, 40), QPointF(50, 90), 16).fillRule(), Qt::WindingFill);
}

// Bubbles and badges with tails on every side, each tail running either way round.
static void unionSamples()
{
    QTest::addColumn<QPainterPath>("first");
    QTest::addColumn<QPainterPath>("second");
    QTest::addColumn<QRectF>("area");
    const QRectF bubble(40, 40, 150, 60);
    const QRectF around(0, 0, 260, 200);
    for (const QPointF tip : {QPointF(110, 180), QPointF(40, 5), QPointF(250, 80), QPointF(5, 70)})
        QTest::addRow("bubble, tip at %g,%g", tip.x(), tip.y())
            << roundedRect(bubble, 7.2) << Renderer::bubbleTail(bubble, tip, 24) << around;
    const QPointF c(110, 90);
    for (const QPointF tip : {QPointF(200, 150), QPointF(20, 20), QPointF(100, 190)})
        QTest::addRow("badge, tip at %g,%g", tip.x(), tip.y()) << disc(c, 30) << *badgeTail(c, 30, tip) << around;
}

void AnnotationPathsTest::filledUnionCoversBothParts_data()
{
    unionSamples();
    // A callout on a 4K screenshot: here a polygon union worked out by Qt at 16 times the size
    // lost most of the bubble.
    const QRectF bubble(831.26, 128.16, 177.47, 101.68);
    QTest::newRow("callout on a large screenshot")
        << roundedRect(bubble, 15.84) << Renderer::bubbleTail(bubble, QPointF(936, 312), 52.8)
        << QRectF(820, 120, 200, 200);
}

// Judges the union by coverage: a pixel must be filled exactly when at least one part fills it,
// with no tolerance. This catches holes in the overlap, lost pieces and extra area alike.
void AnnotationPathsTest::filledUnionCoversBothParts()
{
    QFETCH(QPainterPath, first);
    QFETCH(QPainterPath, second);
    QFETCH(QRectF, area);
    const QPainterPath united = filledUnion(first, second);
    QCOMPARE(united.fillRule(), Qt::WindingFill);
    // Both argument orders are tried, so the result may not depend on which part comes first.
    for (const auto &[a, b] : {std::pair(first, second), std::pair(second, first)}) {
        const QImage one = fillOver(a, area, 4, false);
        const QImage other = fillOver(b, area, 4, false);
        const QImage both = fillOver(filledUnion(a, b), area, 4, false);
        int wrong = 0;
        for (int y = 0; y < both.height(); ++y)
            for (int x = 0; x < both.width(); ++x)
                wrong += (qAlpha(one.pixel(x, y)) || qAlpha(other.pixel(x, y))) != (qAlpha(both.pixel(x, y)) != 0);
        QCOMPARE(wrong, 0);
    }
}

// Only the shared rows are used. The large-screenshot row stays with the coverage test, whose
// reference is the two parts themselves and not a polygon union.
void AnnotationPathsTest::filledUnionDiffersFromPolygonUnionOnlyAtEdges_data()
{
    unionSamples();
}

// Against the polygon that Qt's path union gives: where either fill is full or empty the other
// is too, and over the whole shape they differ by a few pixels' worth of antialiasing (the
// polygon's chords cut a little off the curves).
void AnnotationPathsTest::filledUnionDiffersFromPolygonUnionOnlyAtEdges()
{
    QFETCH(QPainterPath, first);
    QFETCH(QPainterPath, second);
    QFETCH(QRectF, area);
    const QImage polygon = fillOver(first.united(second), area, 1, true);
    const QImage ours = fillOver(filledUnion(first, second), area, 1, true);
    int flipped = 0;
    int difference = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const int a = qAlpha(polygon.pixel(x, y));
            const int b = qAlpha(ours.pixel(x, y));
            // Counts only jumps between fully empty and fully covered. A pixel at 255 in one image
            // and 254 in the other adds to the difference but is not flipped.
            flipped += a != b && (a == 0 || a == 255) && (b == 0 || b == 255);
            // The sum is signed, so gains and losses along the edges offset each other. It
            // measures the net change in area, and the limit of 8 * 255 equals eight fully covered
            // pixels.
            difference += b - a;
        }
    }
    QCOMPARE(flipped, 0);
    QVERIFY2(qAbs(difference) < 8 * 255, qPrintable(QString::number(difference / 255.0)));
}

// A core application without a window system is enough, since the tests draw only paths into
// QImage and no text. The moc output is included below because a Q_OBJECT class defined in a
// source file needs it in the same unit.
QTEST_GUILESS_MAIN(AnnotationPathsTest)
#include "AnnotationPathsTest.moc"
