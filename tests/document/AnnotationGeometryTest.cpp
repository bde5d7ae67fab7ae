/*
 * Checks the pure geometry of annotations, without drawing: which points hit them, what bounds
 * they occupy, where pointers and curves lie, and how they move. Small helpers build an annotation
 * and add a fill, control point, points or pointer, mostly on top of make(). The data-driven tests
 * list a case per row and compare one call's result. Two conventions run through the expected
 * values: rectangles contain their minimum edges but not their maximum ones, while distances to
 * strokes include the limit. The test fonts are loaded first, because text bubbles are measured
 * with them.
 */
#include "TestFonts.h"

#include "document/Annotation.h"
#include "document/Geometry.h"

#include <QTest>

Q_DECLARE_METATYPE(Annotation)

namespace {

Annotation make(AnnotationKind kind, QPointF start, QPointF end, qreal lineWidth = 4)
{
    return Annotation(kind, start, end, Qt::red, lineWidth);
}

// Works on its own copy, as the three helpers below do, so one base annotation can serve filled
// and outlined rows alike.
Annotation filled(Annotation a)
{
    a.filled = true;
    return a;
}

Annotation withControl(Annotation a, QPointF control)
{
    a.control = control;
    return a;
}

Annotation withPoints(Annotation a, const QList<QPointF> &points)
{
    a.points = points;
    return a;
}

Annotation withPointer(Annotation a, QPointF pointer)
{
    a.pointer = pointer;
    return a;
}

// Leaves the font size at its default of 32, which calloutPointer() uses in its expected
// distances.
Annotation callout(const QString &text)
{
    Annotation a = filled(make(AnnotationKind::text, {200, 100}, {200, 100}));
    a.text = text;
    return a;
}

} // namespace

class AnnotationGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void halfOpenContainment();
    void kindFlags();
    void rectAndCorners();
    void hitTest_data();
    void hitTest();
    void bounds_data();
    void bounds();
    void stepPointer();
    void calloutPointer();
    void straightCurveSamples();
    void curveSamplesNeverDivideByZero();
    void setCurveMidpoint_data();
    void setCurveMidpoint();
    void offset();
};

void AnnotationGeometryTest::initTestCase()
{
    QVERIFY(loadTestFonts());
}

void AnnotationGeometryTest::halfOpenContainment()
{
    const QRectF r(0, 0, 10, 10);
    QVERIFY(Geometry::contains(r, {0, 0}));
    QVERIFY(Geometry::contains(r, {9.999, 9.999}));
    QVERIFY(!Geometry::contains(r, {10, 5}));
    QVERIFY(!Geometry::contains(r, {5, 10}));
    // A rectangle without size contains nothing, not even its own corner.
    QVERIFY(!Geometry::contains(QRectF(5, 5, 0, 0), {5, 5}));
    // Shrinking a side of 10 by 6 at both ends gives -2. Such an inverted rectangle must be empty
    // too; hitTest() on small outlines relies on that.
    QVERIFY(!Geometry::contains(Geometry::grown(r, -6), {5, 5}));
    // Points on one line still make a rectangle of their extent.
    QCOMPARE(Geometry::boundingRect({{0, 7}, {50, 7}, {100, 7}}), QRectF(0, 7, 100, 0));
    QVERIFY(Geometry::boundingRect({}).isNull());
}

void AnnotationGeometryTest::kindFlags()
{
    struct Row {
        Annotation annotation;
        bool curvable, pointer, nodes;
    };
    const QPointF p(1, 1);
    // Text appears twice because the answer depends on the fill: as a callout it gains a pointer
    // and nodes, as plain text it has neither. Nodes are there for curvable kinds, for those with
    // a pointer and for images.
    const Row rows[] = {
        {make(AnnotationKind::arrow, p, p), true, false, true},
        {make(AnnotationKind::line, p, p), true, false, true},
        {make(AnnotationKind::rectangle, p, p), false, false, false},
        {make(AnnotationKind::ellipse, p, p), false, false, false},
        {make(AnnotationKind::pen, p, p), false, false, false},
        {make(AnnotationKind::highlighter, p, p), false, false, false},
        {make(AnnotationKind::text, p, p), false, false, false},
        {filled(make(AnnotationKind::text, p, p)), false, true, true},
        {make(AnnotationKind::step, p, p), false, true, true},
        {make(AnnotationKind::blur, p, p), false, false, false},
        {make(AnnotationKind::image, p, p), false, false, true},
    };
    for (const Row &row : rows) {
        QCOMPARE(row.annotation.isCurvable(), row.curvable);
        QCOMPARE(row.annotation.supportsPointer(), row.pointer);
        QCOMPARE(row.annotation.hasNodes(), row.nodes);
    }
}

void AnnotationGeometryTest::rectAndCorners()
{
    // Start lies below and to the right of end, so rect() has to sort the coordinates and not take
    // start as the top left corner.
    const Annotation a = make(AnnotationKind::image, {100, 80}, {20, 10});
    QCOMPARE(a.rect(), QRectF(20, 10, 80, 70));
    // Row by row: top left, top right, bottom left, bottom right. Code that indexes the corners
    // depends on this order.
    const std::array<QPointF, 4> corners = {QPointF(20, 10), QPointF(100, 10), QPointF(20, 80), QPointF(100, 80)};
    QCOMPARE(a.imageCorners(), corners);
    // Line width 4 and the default font size 32 give 6.4 + 13.44 = 19.84.
    QCOMPARE(make(AnnotationKind::step, {0, 0}, {0, 0}, 4).stepRadius(), 4 * 1.6 + 32 * 0.42);
}

void AnnotationGeometryTest::hitTest_data()
{
    QTest::addColumn<Annotation>("annotation");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<qreal>("tolerance");
    QTest::addColumn<bool>("hit");

    const Annotation box = make(AnnotationKind::rectangle, {0, 0}, {100, 100});
    // Outlined: a ring from -10 to 110 outside and 10 to 90 inside (t + w = 10).
    QTest::newRow("outlined rect, centre") << box << QPointF(50, 50) << 6.0 << false;
    QTest::newRow("filled rect, centre") << filled(box) << QPointF(50, 50) << 6.0 << true;
    QTest::newRow("outlined rect, on outline") << box << QPointF(0, 50) << 6.0 << true;
    QTest::newRow("outlined rect, outer min edge") << box << QPointF(-10, 50) << 6.0 << true;
    QTest::newRow("outlined rect, outer max edge") << box << QPointF(110, 50) << 6.0 << false;
    QTest::newRow("outlined rect, just inside outer max") << box << QPointF(109.99, 50) << 6.0 << true;
    // The hole is half-open like the outer box. The value 10 belongs to it and misses, while 90 no
    // longer does and so hits.
    QTest::newRow("outlined rect, inner min edge") << box << QPointF(10, 50) << 6.0 << false;
    QTest::newRow("outlined rect, just before inner") << box << QPointF(9.99, 50) << 6.0 << true;
    QTest::newRow("outlined rect, inner max edge") << box << QPointF(90, 50) << 6.0 << true;
    // A fill is grown by the tolerance alone, to -6 and 106. The line width does not count here.
    QTest::newRow("filled rect, max edge of t") << filled(box) << QPointF(106, 50) << 6.0 << false;
    QTest::newRow("filled rect, min edge of t") << filled(box) << QPointF(-6, 50) << 6.0 << true;
    QTest::newRow("outlined ellipse, centre") << make(AnnotationKind::ellipse, {0, 0}, {100, 100}) << QPointF(50, 50)
                                              << 6.0 << false;
    // An ellipse is tested by its box, not by its curve. The point (2, 2) is about 68 from the
    // centre, 18 outside the curve of radius 50, yet it lies in the ring between -10 and 10.
    QTest::newRow("outlined ellipse, box corner") << make(AnnotationKind::ellipse, {0, 0}, {100, 100})
                                                  << QPointF(2, 2) << 6.0 << true;

    // Zero size: outlined is hit in a square of side 2(t + w), filled in one of side 2t.
    const Annotation dot = make(AnnotationKind::rectangle, {50, 50}, {50, 50});
    // The hole would be the point shrunk by 10 on each side, an inverted rectangle that contains
    // nothing. The centre therefore hits, and a tiny outlined shape can still be picked.
    QTest::newRow("zero-size outlined, centre") << dot << QPointF(50, 50) << 6.0 << true;
    QTest::newRow("zero-size outlined, min corner") << dot << QPointF(40, 40) << 6.0 << true;
    QTest::newRow("zero-size outlined, near max") << dot << QPointF(59.99, 59.99) << 6.0 << true;
    QTest::newRow("zero-size outlined, max edge") << dot << QPointF(60, 50) << 6.0 << false;
    QTest::newRow("zero-size filled, min edge") << filled(dot) << QPointF(44, 50) << 6.0 << true;
    QTest::newRow("zero-size filled, outside min") << filled(dot) << QPointF(43.99, 50) << 6.0 << false;
    QTest::newRow("zero-size filled, max edge") << filled(dot) << QPointF(56, 50) << 6.0 << false;

    // Arrows and lines: the hit distance is max(t, 2w), inclusive.
    const Annotation thick = make(AnnotationKind::arrow, {0, 0}, {100, 0}, 10);
    // Twice the width, 20, exceeds the tolerance of 6 and decides. It holds around the ends as
    // well, so (120, 0) is still a hit.
    QTest::newRow("arrow w 10, at 20") << thick << QPointF(50, 20) << 6.0 << true;
    QTest::newRow("arrow w 10, past 20") << thick << QPointF(50, 20.01) << 6.0 << false;
    QTest::newRow("arrow w 10, beyond the end") << thick << QPointF(120, 0) << 6.0 << true;
    QTest::newRow("arrow w 10, past the end") << thick << QPointF(120.01, 0) << 6.0 << false;
    // Here twice the width is 4, so the tolerance of 6 decides.
    const Annotation thin = make(AnnotationKind::line, {0, 0}, {100, 0}, 2);
    QTest::newRow("line w 2, at t") << thin << QPointF(50, 6) << 6.0 << true;
    QTest::newRow("line w 2, past t") << thin << QPointF(50, 6.01) << 6.0 << false;
    const Annotation bent = withControl(make(AnnotationKind::line, {0, 0}, {100, 0}, 2), {50, 100});
    // Half of the control point's y 100 puts the curve's middle at (50, 50). The hit follows the
    // curve: the middle of the chord between the ends is far from it and misses.
    QTest::newRow("curved line, on the curve") << bent << QPointF(50, 50) << 6.0 << true;
    QTest::newRow("curved line, on the chord") << bent << QPointF(50, 0) << 6.0 << false;
    // A segment without length counts as a point. The distance is 4, within the tolerance, and
    // must not come from a division by the zero length.
    QTest::newRow("zero-length arrow") << make(AnnotationKind::arrow, {5, 5}, {5, 5}, 2) << QPointF(5, 9)
                                       << 6.0 << true;

    // Freehand strokes: t + w for the pen, t + 2.5w for the highlighter.
    const Annotation pen = make(AnnotationKind::pen, {0, 0}, {0, 0}, 2);
    // Freehand kinds go by their points. Start and end lie exactly at the tested spot, yet without
    // points there is nothing to hit.
    QTest::newRow("pen, no points") << pen << QPointF(0, 0) << 6.0 << false;
    // The reach is 6 + 2 = 8, so the point at x 10 is hit up to and including x 18.
    QTest::newRow("pen, one point, at d") << withPoints(pen, {{10, 10}}) << QPointF(18, 10) << 6.0 << true;
    QTest::newRow("pen, one point, past d") << withPoints(pen, {{10, 10}}) << QPointF(18.01, 10) << 6.0 << false;
    QTest::newRow("pen, segment, at d") << withPoints(pen, {{0, 0}, {100, 0}}) << QPointF(50, 8) << 6.0 << true;
    QTest::newRow("pen, segment, past d") << withPoints(pen, {{0, 0}, {100, 0}}) << QPointF(50, 8.01) << 6.0
                                          << false;
    // Two equal points form a segment of zero length, which must behave like a single point: 7
    // away is within 8.
    QTest::newRow("pen, repeated point") << withPoints(pen, {{10, 10}, {10, 10}}) << QPointF(10, 17) << 6.0 << true;
    const Annotation marker = withPoints(make(AnnotationKind::highlighter, {0, 0}, {0, 0}, 4), {{10, 10}});
    // The reach is 6 + 2.5 x 4 = 16, so the limit lies at x 26.
    QTest::newRow("highlighter, one point, at d") << marker << QPointF(26, 10) << 6.0 << true;
    QTest::newRow("highlighter, one point, past d") << marker << QPointF(26.01, 10) << 6.0 << false;

    // Regions and badges: inside bounds grown by t (a blur's bounds are its rect grown by 2w).
    const Annotation blur = make(AnnotationKind::blur, {0, 0}, {100, 50});
    // Line width 4 adds 8 to each side and the tolerance another 6, so the region reaches from -14
    // to 114 across. A blur has no hole, unlike an outlined rectangle.
    QTest::newRow("blur, centre") << blur << QPointF(50, 25) << 6.0 << true;
    QTest::newRow("blur, min edge") << blur << QPointF(-14, 0) << 6.0 << true;
    QTest::newRow("blur, max edge") << blur << QPointF(114, 0) << 6.0 << false;
    QTest::newRow("image, just inside max") << make(AnnotationKind::image, {0, 0}, {100, 50})
                                            << QPointF(113.99, 63.99) << 6.0 << true;
    const Annotation step = make(AnnotationKind::step, {100, 100}, {100, 100});
    // The reach is 19.84 + 6 = 25.84. It extends a square, so the maximum side is excluded
    // although the badge is round.
    const qreal reach = step.stepRadius() + 6;
    QTest::newRow("step, centre") << step << QPointF(100, 100) << 6.0 << true;
    QTest::newRow("step, just inside") << step << QPointF(100 + reach - 0.01, 100) << 6.0 << true;
    QTest::newRow("step, max edge") << step << QPointF(100 + reach, 100) << 6.0 << false;
    QTest::newRow("step, min edge") << step << QPointF(100 - reach, 100) << 6.0 << true;
}

void AnnotationGeometryTest::hitTest()
{
    QFETCH(Annotation, annotation);
    QFETCH(QPointF, point);
    QFETCH(qreal, tolerance);
    QFETCH(bool, hit);
    QCOMPARE(annotation.hitTest(point, tolerance), hit);
}

void AnnotationGeometryTest::bounds_data()
{
    QTest::addColumn<Annotation>("annotation");
    QTest::addColumn<QRectF>("bounds");

    // An arrow's bounds grow by three line widths, 6 here, to make room for the head.
    QTest::newRow("straight horizontal arrow") << make(AnnotationKind::arrow, {0, 50}, {100, 50}, 2)
                                               << QRectF(-6, 44, 112, 12);
    // A line grows by two widths, 4 here. A vertical one has no extent across, and the growth
    // alone gives it its width of 8.
    QTest::newRow("straight vertical line") << make(AnnotationKind::line, {30, 100}, {30, 0}, 2)
                                            << QRectF(26, -4, 8, 108);
    // The extent is that of the curve, not of its control point: it bulges to y 50 and not to 100,
    // so with 6 added above and below the height is 62.
    QTest::newRow("curved arrow") << withControl(make(AnnotationKind::arrow, {0, 0}, {100, 0}, 2), {50, 100})
                                  << QRectF(-6, -6, 112, 62);
    QTest::newRow("zero-length line") << make(AnnotationKind::line, {10, 10}, {10, 10}, 2) << QRectF(6, 6, 8, 8);
    // Start and end differ but are ignored, because a pen has its extent from its points. Without
    // any, the bounds are empty and are not grown.
    QTest::newRow("pen, no points") << make(AnnotationKind::pen, {5, 5}, {9, 9}, 3) << QRectF();
    QTest::newRow("pen, one point") << withPoints(make(AnnotationKind::pen, {0, 0}, {0, 0}, 3), {{10, 20}})
                                    << QRectF(7, 17, 6, 6);
    // Half the stroke's width is 2.5 x 2 = 5. The points span x 0 to 10 and y -2 to 5, which grows
    // to -5 to 15 and -7 to 10.
    QTest::newRow("highlighter")
        << withPoints(make(AnnotationKind::highlighter, {0, 0}, {0, 0}, 2), {{0, 0}, {10, 5}, {4, -2}})
        << QRectF(-5, -7, 20, 17);
    // Sorted, the box spans 20 to 100 and 10 to 80, and two widths of 2 add 4 to each side.
    QTest::newRow("rectangle spanned backwards") << make(AnnotationKind::rectangle, {100, 80}, {20, 10}, 2)
                                                 << QRectF(16, 6, 88, 78);
    QTest::newRow("zero-size ellipse") << make(AnnotationKind::ellipse, {50, 50}, {50, 50}, 2)
                                       << QRectF(46, 46, 8, 8);
    QTest::newRow("blur") << make(AnnotationKind::blur, {0, 0}, {10, 10}, 1) << QRectF(-2, -2, 14, 14);
    QTest::newRow("image") << make(AnnotationKind::image, {0, 0}, {10, 10}, 0) << QRectF(0, 0, 10, 10);

    const Annotation step = make(AnnotationKind::step, {100, 100}, {100, 100});
    const qreal r = step.stepRadius();
    const QRectF square(100 - r, 100 - r, 2 * r, 2 * r);
    QTest::newRow("step") << step << square;
    // A pointer one radius away is still within 1.2 radii and counts as absent, so the bounds stay
    // those of the badge.
    QTest::newRow("step, pointer on the badge") << withPointer(step, {100 + r, 100}) << square;
    // The pointer is up and to the right, so it sets the top and right sides, while the badge
    // still sets the left and bottom ones.
    QTest::newRow("step, pointer away") << withPointer(step, {300, 20})
                                        << QRectF(QPointF(100 - r, 20), QPointF(300, 100 + r));
    // Only callouts and steps have pointers. One stored on plain text must not stretch its bounds
    // out to (900, 900).
    QTest::newRow("plain text ignores its pointer") << withPointer(make(AnnotationKind::text, {0, 0}, {0, 0}), {900, 900})
                                                    << make(AnnotationKind::text, {0, 0}, {0, 0}).textBubble();
}

void AnnotationGeometryTest::bounds()
{
    QFETCH(Annotation, annotation);
    QFETCH(QRectF, bounds);
    QCOMPARE(annotation.bounds(), bounds);
}

void AnnotationGeometryTest::stepPointer()
{
    const Annotation step = make(AnnotationKind::step, {100, 100}, {100, 100});
    // With radius 19.84 the limit is 23.81 from the centre. The suggested place is 29.76 along
    // both axes, 42.1 away, so a pointer put there does show.
    const qreal threshold = 1.2 * step.stepRadius();
    const QPointF suggested = QPointF(100, 100) + 1.5 * step.stepRadius() * QPointF(1, 1);
    QCOMPARE(step.suggestedPointer(), suggested);
    QVERIFY(!step.hasPointer());
    QCOMPARE(step.pointerNode(), suggested);

    // A pointer this close stays stored but counts as absent, and its node is offered at the
    // suggested place, where it can be grabbed clear of the badge.
    const Annotation near = withPointer(step, {100 + threshold * 0.999, 100});
    QVERIFY(!near.hasPointer());
    QCOMPARE(near.pointerNode(), suggested);

    const Annotation far = withPointer(step, {100, 100 - threshold * 1.001});
    QVERIFY(far.hasPointer());
    QCOMPARE(far.pointerNode(), *far.pointer);
    // At 23.83 above the centre the tip rises past the badge's own top, 19.84 above it, so the
    // bounds' top has to follow the pointer.
    QCOMPARE(far.bounds().top(), far.pointer->y());
}

void AnnotationGeometryTest::calloutPointer()
{
    const Annotation bubble = callout(QStringLiteral("Hola"));
    const QRectF b = bubble.textBubble();
    // The suggestion is 70 % along the bubble's width and 57.6 below it, well outside the 9.6 wide
    // zone in which no tail is drawn.
    QCOMPARE(bubble.suggestedPointer(), QPointF(b.left() + 0.7 * b.width(), b.bottom() + 1.8 * 32));
    QVERIFY(!bubble.hasPointer());

    // The tail shows only outside the bubble grown by 0.3 f, the maximum edges being outside.
    const QRectF zone = Geometry::grown(b, 0.3 * 32);
    const qreal midY = zone.center().y();
    struct Row {
        QPointF pointer;
        bool tail;
    };
    // The zone is half-open: a pointer on its left or top side is still inside and has no tail,
    // while one on the right or bottom side already has. A step of 0.01 flips the result either
    // way.
    const Row rows[] = {
        {b.center(), false},
        {{zone.left(), midY}, false},
        {{zone.left() - 0.01, midY}, true},
        {{zone.right() - 0.01, midY}, false},
        {{zone.right(), midY}, true},
        {{zone.center().x(), zone.bottom()}, true},
        {{zone.center().x(), zone.top()}, false},
    };
    for (const Row &row : rows) {
        const Annotation a = withPointer(bubble, row.pointer);
        QCOMPARE(a.hasPointer(), row.tail);
        QCOMPARE(a.pointerNode(), row.tail ? row.pointer : bubble.suggestedPointer());
        // Without a tail, a pointer inside the zone but outside the bubble must not enlarge the
        // bounds.
        QCOMPARE(a.bounds(), row.tail ? Geometry::united(b, row.pointer) : b);
    }
    const Annotation reaching = withPointer(bubble, {b.right() + 100, b.bottom() + 50});
    QCOMPARE(reaching.bounds().bottomRight(), *reaching.pointer);
}

void AnnotationGeometryTest::straightCurveSamples()
{
    // The ends are 48 apart on both axes, so with 48 steps each sample moves by exactly (1, -1).
    const Annotation line = make(AnnotationKind::line, {10, 20}, {58, -28});
    const QList<QPointF> samples = line.curveSamples(48);
    // There is one sample more than steps, since both ends are included.
    QCOMPARE(samples.size(), 49);
    QCOMPARE(samples.first(), line.start);
    QCOMPARE(samples.last(), line.end);
    for (int i = 0; i < samples.size(); ++i)
        QCOMPARE(samples[i], QPointF(10 + i, 20 - i));
    // Called without a count, it uses 48 steps as well.
    QCOMPARE(line.curveSamples().size(), 49);
    QCOMPARE(line.curveMidpoint(), QPointF(34, -4));

    const Annotation bent = withControl(line, {100, 100});
    // A quadratic curve at its half-way parameter: x = 2.5 + 50 + 14.5 = 67 and y = 5 + 50 - 7 =
    // 48. Two steps put their middle sample at that same parameter.
    QCOMPARE(bent.curveMidpoint(), 0.25 * bent.start + 0.5 * QPointF(100, 100) + 0.25 * bent.end);
    QCOMPARE(bent.curveSamples(2)[1], bent.curveMidpoint());
}

void AnnotationGeometryTest::curveSamplesNeverDivideByZero()
{
    const Annotation arrow = withControl(make(AnnotationKind::arrow, {0, 0}, {10, 0}), {5, 5});
    // A step count below one cannot be divided by, and the result falls back to the two ends. The
    // list is never empty, so callers may use first() and last().
    for (int n : {0, -3}) {
        const QList<QPointF> samples = arrow.curveSamples(n);
        QCOMPARE(samples, (QList<QPointF>{arrow.start, arrow.end}));
    }
}

void AnnotationGeometryTest::setCurveMidpoint_data()
{
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<bool>("straight");
    // Start (0, 0), end (100, 0), w = 4: it snaps straight within w / 4 = 1 of (50, 0).
    QTest::newRow("at the midpoint") << QPointF(50, 0) << true;
    QTest::newRow("just within a quarter width") << QPointF(50, 0.99) << true;
    // Both offsets are below 1, but together they make the square root of 0.49 + 0.52, about
    // 1.004. The limit applies to the true distance and not to each axis.
    QTest::newRow("just past a quarter width") << QPointF(50.7, 0.72) << false;
    QTest::newRow("far off") << QPointF(20, -60) << false;
}

void AnnotationGeometryTest::setCurveMidpoint()
{
    QFETCH(QPointF, target);
    QFETCH(bool, straight);
    // The arrow starts out bent, so a row that expects it straight proves that the old control
    // point is removed, not just left unset.
    Annotation a = withControl(make(AnnotationKind::arrow, {0, 0}, {100, 0}), {0, 300});
    a.setCurveMidpoint(target);
    QCOMPARE(!a.control, straight);
    if (!straight)
        QCOMPARE(a.curveMidpoint(), target);
}

void AnnotationGeometryTest::offset()
{
    Annotation arrow = make(AnnotationKind::arrow, {1, 2}, {3, 4});
    arrow.offset({10, -1});
    QCOMPARE(arrow.start, QPointF(11, 1));
    QCOMPARE(arrow.end, QPointF(13, 3));
    // Moving must not create a control point or pointer where there was none.
    QVERIFY(!arrow.control);
    QVERIFY(!arrow.pointer);

    Annotation bubble = withPointer(callout(QStringLiteral("x")), {5, 6});
    // A width is a size, not a position, so it has to survive the move unchanged while start and
    // pointer shift.
    bubble.boxWidth = 120;
    bubble.offset({-5, 4});
    QCOMPARE(*bubble.pointer, QPointF(0, 10));
    QCOMPARE(bubble.start, QPointF(195, 104));
    QCOMPARE(bubble.boxWidth, std::optional<qreal>(120));

    // Points and control point have to move along with start and end, or a stroke would stay
    // behind when its annotation is dragged.
    Annotation bent = withControl(withPoints(make(AnnotationKind::pen, {0, 0}, {0, 0}), {{1, 1}, {2, 3}}), {7, 7});
    bent.offset({1, 1});
    QCOMPARE(bent.points, (QList<QPointF>{{2, 2}, {3, 4}}));
    QCOMPARE(*bent.control, QPointF(8, 8));
}

QTEST_MAIN(AnnotationGeometryTest)
#include "AnnotationGeometryTest.moc"
