/*
 * Sends synthetic QTest mouse and key events to an annotation canvas and checks the document that
 * comes out of each gesture. A test builds its own Canvas, picks a tool on the model, gives
 * gestures in image pixels and then reads annotations, selection, crop and undo count back from
 * the model. Positions pass through the canvas's own image-to-view mapping and are rounded to
 * whole view points on the way, so exact comparisons rely on coordinates that survive the
 * rounding. Table-driven tests take their gestures and expected results from the function of the
 * same name ending in _data.
 */
#include "../PrivateHome.h"
#include "CanvasFixture.h"

#include "document/Renderer.h"

#include <QTest>

#include <cmath>

// A global, so it is constructed before the main function that QTEST_MAIN generates and before the
// application object exists.
const PrivateHome privateHome;

// Makes both enums known to the meta-type system, through which test data columns are stored and
// fetched.
Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(AnnotationKind)

namespace {

// 400 x 300 points shown at 100 % in a 600 x 500 canvas: image point q is at view point
// (100, 62) + q / pixelScale, so image points that are multiples of the pixel scale fall on
// whole view points, as QTest needs.
constexpr QSize canvasSize(600, 500);
// In points, not pixels: the constructor below multiplies by the pixel scale, so scale 2 gives an
// image of 800 x 600 pixels that covers the same area of the view.
constexpr QSize shotPoints(400, 300);

// A window whose gestures take image pixels. press, moveTo and release keep no state of their own,
// so a test that calls them one by one has to end each press with a release.
struct Canvas : CanvasWindow {
    explicit Canvas(qreal pixelScale = 1)
        : CanvasWindow(makeShot(shotPoints.width() * pixelScale, shotPoints.height() * pixelScale, pixelScale),
                       canvasSize)
    {
        showActive();
    }

    // Rounds to the nearest whole view point, so a fractional position lands slightly off. Tests
    // that start from a computed edge map the rounded point back with imagePoint to learn where
    // the press really falls.
    QPoint at(QPointF image) const { return canvas->viewPoint(image).toPoint(); }

    void press(QPointF image, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(canvas, Qt::LeftButton, modifiers, at(image));
    }
    void moveTo(QPointF image, Qt::KeyboardModifiers modifiers = {})
    {
        // mouseEvent is called directly because QTest::mouseMove takes no modifiers, and a gesture
        // with Shift needs them on its moves as well as on the press and release.
        QTest::mouseEvent(QTest::MouseMove, canvas, Qt::NoButton, modifiers, at(image));
    }
    void release(QPointF image, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, at(image));
    }
    // A press, four moves along the way and a release at the end.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        press(from, modifiers);
        // The moves fall at 1/4, 1/2, 3/4 and the full way, so the last one already reaches the
        // release point. With equal ends the gesture is a click with four moves in place.
        for (int i = 1; i <= 4; ++i)
            moveTo(from + (to - from) * (i / 4.0), modifiers);
        release(to, modifiers);
    }
    // Press, release, double-click event, release: Qt delivers the second press of a double click
    // as the double-click event, so the canvas also sees the plain click that comes before it.
    void doubleClick(QPointF image)
    {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(image));
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, at(image));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(image));
    }

    // Adds an annotation as a step of its own and selects it.
    Annotation addSelected(const Annotation &annotation)
    {
        model->add(annotation);
        model->setSelectedID(annotation.id);
        // The caller's copy keeps the shape as it was before any gesture, for comparison with what
        // the model holds afterwards.
        return annotation;
    }
    const QList<Annotation> &annotations() const { return model->doc().annotations; }
    // Needs at least one annotation, as constFirst must not be called on an empty list. The
    // reference points into the model's list, so don't hold it across an undo or another change.
    const Annotation &only() const { return model->doc().annotations.constFirst(); }
};

Annotation arrow(QPointF start, QPointF end)
{
    return Annotation(AnnotationKind::arrow, start, end, QColor(Qt::red), 4);
}

// Filled, as the tests pick it by points well inside, such as (100, 80) in a box from (50, 50) to
// (150, 120).
Annotation filledRect(QPointF start, QPointF end)
{
    Annotation rect(AnnotationKind::rectangle, start, end, QColor(Qt::red), 4);
    rect.filled = true;
    return rect;
}

// A text with filled set counts as a callout here; textClicks clears the flag again to get a plain
// text. The font size matters to calloutLeftEdgeStopsAtMinimum, which derives the narrowest box
// from it.
Annotation callout(QPointF start)
{
    Annotation text(AnnotationKind::text, start, start, QColor(Qt::red), 4);
    text.text = QStringLiteral("Hola");
    text.filled = true;
    text.fontSize = 32;
    return text;
}

// The size of the content and the box from start to end are independent: 400 x 200 pixels may be
// shown in a box of 200 x 100.
Annotation picture(QPointF start, QPointF end, QSize pixels)
{
    Annotation image(AnnotationKind::image, start, end, QColor(Qt::red), 4);
    QImage content(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is filled before use.
    content.fill(Qt::green);
    image.image = content;
    return image;
}

// For positions that went through square roots or a curve's midpoint, where the last digits may
// differ: anything closer than a millionth of a pixel counts as equal.
bool near(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-6; }

} // namespace

// QTest runs the private slots in the order they are declared and calls a test once for each row
// of its _data slot. No test depends on an earlier one, since the canvas and its model are made
// anew inside each call.
class CanvasPointerTest : public QObject {
    Q_OBJECT

private slots:
    void toolDraws_data();
    void toolDraws();
    void tinyDraftsAreDropped_data();
    void tinyDraftsAreDropped();
    void shiftSnaps_data();
    void shiftSnaps();
    void selectAndMove();
    void smallMoveRecordsNoStep();
    void nodeDrags_data();
    void nodeDrags();
    void nodeReach_data();
    void nodeReach();
    void nodeTieGoesToTheFirstListed_data();
    void nodeTieGoesToTheFirstListed();
    void doubleClickOnNodeResets_data();
    void doubleClickOnNodeResets();
    void imageCornerResize_data();
    void imageCornerResize();
    void imageFlipsPastTheOppositeCorner();
    void calloutLeftEdgeStopsAtMinimum();
    void textClicks_data();
    void textClicks();
    void eraserSweepIsOneStep();
    void eraserClickOnNothingIsNoStep();
    void toolKeyMidDrag_data();
    void toolKeyMidDrag();
    void stepsNumberThemselves();
    void stepPointerPulledAtPlacement();
    void cropByDrag_data();
    void cropByDrag();
    void cropDoubleClick();
    void cropKeys();
};

void CanvasPointerTest::toolDraws_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<qreal>("pixelScale");
    QTest::addColumn<AnnotationKind>("kind");
    QTest::addColumn<bool>("selected");

    // One tool and the outcome expected of it; the loop below crosses these rows with the pixel
    // scales.
    struct Row {
        const char *name;
        Tool tool;
        AnnotationKind kind;
        // Whether the new annotation stays selected after the release: true for arrow and line,
        // false for the boxes and the freehand strokes.
        bool selected;
    };
    const Row rows[] = {
        {"arrow", Tool::arrow, AnnotationKind::arrow, true},
        {"line", Tool::line, AnnotationKind::line, true},
        {"rectangle", Tool::rectangle, AnnotationKind::rectangle, false},
        {"ellipse", Tool::ellipse, AnnotationKind::ellipse, false},
        {"blur", Tool::blur, AnnotationKind::blur, false},
        {"pen", Tool::pen, AnnotationKind::pen, false},
        {"highlighter", Tool::highlighter, AnnotationKind::highlighter, false},
    };
    // Seven tools at two scales make fourteen rows, with the scale in the name to tell them apart.
    for (qreal scale : {1.0, 2.0}) {
        for (const Row &row : rows)
            QTest::addRow("%s at %g", row.name, scale) << row.tool << scale << row.kind << row.selected;
    }
}

void CanvasPointerTest::toolDraws()
{
    QFETCH(Tool, tool);
    QFETCH(qreal, pixelScale);
    QFETCH(AnnotationKind, kind);
    QFETCH(bool, selected);

    Canvas c(pixelScale);
    c.model->setTool(tool);
    // Scaling the image points keeps the gesture at the same place in the view: (40, 50) at scale
    // 1 and (80, 100) at scale 2 both land on view point (140, 112).
    const QPointF from = QPointF(40, 50) * pixelScale;
    const QPointF to = QPointF(140, 110) * pixelScale;
    c.drag(from, to);

    QCOMPARE(c.annotations().size(), 1);
    const Annotation &drawn = c.only();
    QCOMPARE(drawn.kind, kind);
    QCOMPARE(drawn.start, from);
    QCOMPARE(drawn.end, to);
    // The width comes from the model's current setting, not from the 4 that the helpers above use.
    QCOMPARE(drawn.lineWidth, c.model->lineWidth());
    // Freehand kinds also keep the path, which has to begin at the press and finish at the
    // release.
    if (kind == AnnotationKind::pen || kind == AnnotationKind::highlighter) {
        QCOMPARE(drawn.points.first(), from);
        QCOMPARE(drawn.points.last(), to);
    }
    // selectedID is optional, and an empty one equals no id, so a cleared selection gives false
    // here.
    QCOMPARE(c.model->selectedID() == drawn.id, selected);
    // Press, moves and release together are one step, which the single undo takes back completely.
    QCOMPARE(c.model->undoCount(), 1);
    c.model->undo();
    QVERIFY(c.annotations().isEmpty());
}

void CanvasPointerTest::tinyDraftsAreDropped_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<qreal>("pixelScale");
    // From the press to the release, in image pixels.
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("kept");

    // The minimum is 3 points of the captured screen: 3 pixels at scale 1, 6 at scale 2.
    QTest::newRow("arrow of exactly the minimum") << Tool::arrow << 1.0 << QPointF(3, 0) << true;
    // Arrows are measured along their length: (2, 2) is about 2.83 long and falls short of 3.
    QTest::newRow("arrow just under the minimum") << Tool::arrow << 1.0 << QPointF(2, 2) << false;
    QTest::newRow("arrow of exactly the minimum at 2") << Tool::arrow << 2.0 << QPointF(6, 0) << true;
    // The same case in the doubled image: (4, 4) is about 5.66 long, under the 6 pixels needed.
    QTest::newRow("arrow just under the minimum at 2") << Tool::arrow << 2.0 << QPointF(4, 4) << false;
    // Boxes are measured by their shorter side, so 50 pixels of width do not make up for a height
    // of 2, while a height of exactly 3 is enough.
    QTest::newRow("rectangle 50 by 2") << Tool::rectangle << 1.0 << QPointF(50, 2) << false;
    QTest::newRow("rectangle 50 by 3") << Tool::rectangle << 1.0 << QPointF(50, 3) << true;
    // At scale 2 the width of 10 passes but the height of 4 is under 6.
    QTest::newRow("ellipse 10 by 4 at 2") << Tool::ellipse << 2.0 << QPointF(10, 4) << false;
    // The pen has no minimum: a click leaves a dot.
    QTest::newRow("pen click") << Tool::pen << 1.0 << QPointF(0, 0) << true;
}

void CanvasPointerTest::tinyDraftsAreDropped()
{
    QFETCH(Tool, tool);
    QFETCH(qreal, pixelScale);
    QFETCH(QPointF, offset);
    QFETCH(bool, kept);

    Canvas c(pixelScale);
    c.model->setTool(tool);
    const QPointF from(100, 100);
    c.drag(from, from + offset);
    // A dropped draft must leave no trace, neither an annotation nor an undo step.
    QCOMPARE(c.annotations().size(), kept ? 1 : 0);
    QCOMPARE(c.model->undoCount(), kept ? 1 : 0);
    // The moves and the release at the same spot add no duplicates, so the dot has exactly one
    // point.
    if (tool == Tool::pen)
        QCOMPARE(c.only().points, QList<QPointF>{from});
}

void CanvasPointerTest::shiftSnaps_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("end");

    // The press is at (100, 100), so a release at (200, 190) is an offset of (100, 90): about
    // 134.54 long at 42 degrees. Snapping turns it to 45 degrees and keeps the length, which gives
    // 134.54 / 1.4142, about 95.13, along each axis.
    const qreal diagonal = std::hypot(100.0, 90.0) / std::sqrt(2.0);
    QTest::newRow("arrow at 42 degrees") << Tool::arrow << QPointF(200, 190) << QPointF(100 + diagonal, 100 + diagonal);
    // An offset of (100, 10) is under 6 degrees from level. It snaps to 0 degrees and keeps its
    // length of about 100.5, so the end is at x = 200.5 and not at 200.
    QTest::newRow("line nearly level") << Tool::line << QPointF(200, 110) << QPointF(100 + std::hypot(100.0, 10.0), 100);
    // The longer side sets the square: (60, 30) becomes 60 x 60.
    QTest::newRow("square down right") << Tool::rectangle << QPointF(160, 130) << QPointF(160, 160);
    // Each axis keeps its own direction: (-60, 30) becomes (-60, 60), still down and to the left.
    QTest::newRow("square down left") << Tool::ellipse << QPointF(40, 130) << QPointF(40, 160);
    // Here the vertical side is the longer one: (-20, -80) becomes (-80, -80).
    QTest::newRow("square up left") << Tool::blur << QPointF(80, 20) << QPointF(20, 20);
}

void CanvasPointerTest::shiftSnaps()
{
    QFETCH(Tool, tool);
    QFETCH(QPointF, to);
    QFETCH(QPointF, end);

    Canvas c;
    c.model->setTool(tool);
    c.drag(QPointF(100, 100), to, Qt::ShiftModifier);
    QCOMPARE(c.annotations().size(), 1);
    // near instead of QCOMPARE, as the snapped ends come from square roots.
    QVERIFY2(near(c.only().end, end), qPrintable(QStringLiteral("end (%1, %2)").arg(c.only().end.x()).arg(c.only().end.y())));
}

void CanvasPointerTest::selectAndMove()
{
    Canvas c;
    const Annotation rect = filledRect({50, 50}, {150, 120});
    c.model->add(rect);
    c.model->setTool(Tool::select);

    // The press picks the rectangle and moves it in the same gesture, without a selecting click
    // first. The offset of (30, 20) applies to both corners, so the size of 100 x 70 stays.
    c.drag({100, 80}, {130, 100});
    QCOMPARE(c.model->selectedID(), rect.id);
    QCOMPARE(c.only().start, QPointF(80, 70));
    QCOMPARE(c.only().end, QPointF(180, 140));
    // One step for the add and one for the move; the undo below takes back the move alone.
    QCOMPARE(c.model->undoCount(), 2);

    c.model->undo();
    QCOMPARE(c.only().start, QPointF(50, 50));

    // A click on nothing clears the selection.
    c.drag({300, 250}, {300, 250});
    QCOMPARE(c.model->selectedID(), std::nullopt);
}

void CanvasPointerTest::smallMoveRecordsNoStep()
{
    Canvas c;
    // The drag presses at x = 100, which is 50 points from the start and 25 from the middle, where
    // the curve node of a straight arrow lies. Both are beyond the reach that nodeReach checks, so
    // the body is grabbed and not a node.
    c.addSelected(arrow({50, 200}, {200, 200}));
    c.model->setTool(Tool::arrow);

    // A press on an arrow with the arrow tool grabs it whole.
    c.drag({100, 200}, {101, 200});
    QCOMPARE(c.annotations().size(), 1);
    // The move by one point is applied although it gets no step of its own.
    QCOMPARE(c.only().start, QPointF(51, 200));
    QCOMPARE(c.model->undoCount(), 1);
    // The only step is the add, so undoing it removes the arrow rather than moving it back by a
    // point.
    c.model->undo();
    QVERIFY(c.annotations().isEmpty());
}

void CanvasPointerTest::nodeDrags_data()
{
    // The string picks the branch in nodeDrags; "corner" has no test of its own there and is
    // handled by the final else.
    QTest::addColumn<QString>("node");
    QTest::newRow("arrow end") << "end";
    QTest::newRow("arrow start") << "start";
    QTest::newRow("curve midpoint") << "curve";
    QTest::newRow("step pointer") << "step pointer";
    QTest::newRow("callout pointer") << "callout pointer";
    QTest::newRow("callout right edge") << "right";
    QTest::newRow("callout left edge") << "left";
    QTest::newRow("image corner") << "corner";
}

void CanvasPointerTest::nodeDrags()
{
    QFETCH(QString, node);

    Canvas c;
    c.model->setTool(Tool::select);
    const QPointF by(30, 20);
    if (node == "end" || node == "start" || node == "curve") {
        // The arrow is level and straight, so its three nodes lie at x = 50, 125 and 200, too far
        // apart to be mistaken for each other.
        const Annotation a = c.addSelected(arrow({50, 50}, {200, 50}));
        const QPointF grab = node == "end" ? a.end : node == "start" ? a.start : a.curveMidpoint();
        c.drag(grab, grab + by);
        const Annotation &after = c.only();
        if (node == "end")
            QCOMPARE(after.end, grab + by);
        else if (node == "start")
            QCOMPARE(after.start, grab + by);
        else
            QVERIFY(near(after.curveMidpoint(), grab + by));
        // Only the grabbed node may move: dragging the start leaves the end alone and the other
        // way round, and bending the curve leaves both.
        QCOMPARE(after.start == a.start, node != "start");
        QCOMPARE(after.end == a.end, node != "end");
    } else if (node == "step pointer") {
        Annotation step(AnnotationKind::step, {100, 100}, {100, 100}, QColor(Qt::blue), 4);
        const Annotation a = c.addSelected(step);
        // No pointer has been set on this step, yet pointerNode gives a place to grab one. The
        // pointer takes the release position itself, and the step stays where it is.
        c.drag(a.pointerNode(), QPointF(250, 220));
        QCOMPARE(c.only().pointer, QPointF(250, 220));
        QCOMPARE(c.only().start, QPointF(100, 100));
    } else if (node == "callout pointer") {
        const Annotation a = c.addSelected(callout({100, 60}));
        c.drag(a.pointerNode(), QPointF(300, 250));
        QCOMPARE(c.only().pointer, QPointF(300, 250));
    } else if (node == "right" || node == "left") {
        const Annotation a = c.addSelected(callout({100, 60}));
        const QRectF bubble = a.textBubble();
        const bool right = node == "right";
        // The bubble's edges are not whole pixels; grab them where the pointer lands.
        const QPointF grab = c.canvas->imagePoint(c.at(right ? QPointF(bubble.right(), bubble.center().y())
                                                             : QPointF(bubble.left(), bubble.center().y())));
        // The 10 downwards must have no effect: an edge follows the pointer in x alone.
        const QPointF to = grab + QPointF(right ? 60 : -60, 10);
        c.drag(grab, to);
        const QRectF after = c.only().textBubble();
        if (right) {
            // The dragged edge goes to the pointer, so the new width is the release x minus the
            // left edge, which stays in place.
            QCOMPARE(*c.only().boxWidth, to.x() - bubble.left());
            QCOMPARE(after.left(), bubble.left());
        } else {
            // The mirrored case: the right edge is fixed and the bubble widens to the left.
            QCOMPARE(*c.only().boxWidth, bubble.right() - to.x());
            QCOMPARE(after.right(), bubble.right());
        }
        // boxWidth is the width of the whole bubble, not of the text inside it.
        QCOMPARE(after.width(), *c.only().boxWidth);
    } else {
        // The release makes the box 140 x 70, which is 2:1 like the 200 x 100 content, so keeping
        // the ratio changes nothing and the corner ends exactly at the pointer.
        c.addSelected(picture({50, 50}, {150, 100}, QSize(200, 100)));
        c.drag({150, 100}, {190, 120});
        QCOMPARE(c.only().start, QPointF(50, 50));
        QCOMPARE(c.only().end, QPointF(190, 120));
    }
    // Adding was one step, the whole drag one more.
    QCOMPARE(c.model->undoCount(), 2);
    c.model->undo();
    QCOMPARE(c.model->undoCount(), 1);
}

void CanvasPointerTest::nodeReach_data()
{
    QTest::addColumn<qreal>("endX");
    QTest::addColumn<bool>("grabbed");
    // The press lands at x = 210, level with the end.
    QTest::newRow("10.0 view points away") << 200.0 << true;
    // The limit itself still counts: a distance of 10 grabs the end and 10.01 does not. At pixel
    // scale 1 an image pixel is one view point, so endX sets the distance directly.
    QTest::newRow("10.01 view points away") << 199.99 << false;
}

void CanvasPointerTest::nodeReach()
{
    QFETCH(qreal, endX);
    QFETCH(bool, grabbed);

    Canvas c;
    c.model->setTool(Tool::select);
    c.addSelected(arrow({50, 50}, {endX, 50}));
    // The curve node is near x = 125, far from the press, so the end is the only node that could
    // be taken.
    c.drag({210, 50}, {230, 80});
    QCOMPARE(c.only().end == QPointF(230, 80), grabbed);
    // Missed, the press falls through to the select tool and picks nothing.
    QCOMPARE(c.model->selectedID().has_value(), grabbed);
}

void CanvasPointerTest::nodeTieGoesToTheFirstListed_data()
{
    // Empty for a straight arrow, whose curve node is then the middle of the line.
    QTest::addColumn<std::optional<QPointF>>("control");
    QTest::addColumn<QString>("grabbed");
    // A short curved arrow: halfway between start and end, both 8 points away, end is listed
    // first. Straight, its curve node lies exactly there and is nearer still.
    QTest::newRow("curved: end") << std::optional<QPointF>(QPointF(108, 160)) << "end";
    QTest::newRow("straight: curve") << std::optional<QPointF>() << "curve";
}

void CanvasPointerTest::nodeTieGoesToTheFirstListed()
{
    QFETCH(std::optional<QPointF>, control);
    QFETCH(QString, grabbed);

    Canvas c;
    // With the arrow tool active, a press on a node of the selected arrow drags that node and does
    // not begin a new arrow.
    c.model->setTool(Tool::arrow);
    Annotation a = arrow({100, 100}, {116, 100});
    a.control = control;
    c.addSelected(a);
    c.drag({108, 100}, {108, 70});
    const Annotation &after = c.only();
    QCOMPARE(after.start, QPointF(100, 100));
    if (grabbed == "end") {
        QCOMPARE(after.end, QPointF(108, 70));
        // Moving the end leaves the control point where it was.
        QCOMPARE(after.control, control);
    } else {
        // Here the end stays, and the curve is bent until its midpoint lies at the release point.
        QCOMPARE(after.end, QPointF(116, 100));
        QVERIFY(near(after.curveMidpoint(), QPointF(108, 70)));
    }
}

void CanvasPointerTest::doubleClickOnNodeResets_data()
{
    QTest::addColumn<bool>("step");
    QTest::newRow("pointer of a step") << true;
    QTest::newRow("curve of an arrow") << false;
}

void CanvasPointerTest::doubleClickOnNodeResets()
{
    QFETCH(bool, step);

    Canvas c;
    c.model->setTool(Tool::select);
    Annotation a = step ? Annotation(AnnotationKind::step, {100, 100}, {100, 100}, QColor(Qt::blue), 4)
                        : arrow({50, 50}, {250, 50});
    if (step)
        a.pointer = QPointF(220, 200);
    else
        a.setCurveMidpoint({150, 120});
    // The pointer or the curve is set before the add, so both belong to the one step that the add
    // records.
    c.addSelected(a);
    const QPointF node = step ? *a.pointer : a.curveMidpoint();

    c.doubleClick(node);
    // Both fields are checked in both rows; the one a row does not use was empty from the start.
    QVERIFY(!c.only().pointer);
    QVERIFY(!c.only().control);
    // The add and the reset. The click that comes before the double-click event must not record a
    // step for grabbing the node without moving it.
    QCOMPARE(c.model->undoCount(), 2);
    c.model->undo();
    QCOMPARE(c.only().pointer, a.pointer);
    QCOMPARE(c.only().control, a.control);
}

void CanvasPointerTest::imageCornerResize_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("to");
    // The expected box in image pixels. Its top left corner stays at (50, 50) in all rows, as the
    // opposite corner is the one dragged.
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("pixelScale");

    // A 400 x 200 pixel picture shown at (50, 50, 200, 100), grabbed by its bottom right corner.
    QTest::newRow("keeps 2:1, wider") << Qt::KeyboardModifiers() << QPointF(290, 150) << QRectF(50, 50, 240, 120) << 1.0;
    // The box grows until it holds the pointer at 2:1. A release at (290, 150) asks for 240 x 100
    // and gets 240 x 120; one at (250, 250) asks for 200 x 200 and gets 400 x 200.
    QTest::newRow("keeps 2:1, taller") << Qt::KeyboardModifiers() << QPointF(250, 250) << QRectF(50, 50, 400, 200) << 1.0;
    QTest::newRow("Shift follows the pointer") << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(290, 150)
                                               << QRectF(50, 50, 240, 100) << 1.0;
    // The pointer asks for 2 x 2. Both sides are raised to 12, so at this size the minimum wins
    // over the 2:1 ratio.
    QTest::newRow("never below 12 points") << Qt::KeyboardModifiers() << QPointF(52, 52) << QRectF(50, 50, 12, 12) << 1.0;
    // The minimum is in points: at scale 2 it is 24 pixels, and it holds with Shift too, where the
    // pointer asks for 10 x 2.
    QTest::newRow("never below 12 points at 2") << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(60, 52)
                                                << QRectF(50, 50, 24, 24) << 2.0;
}

void CanvasPointerTest::imageCornerResize()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, to);
    QFETCH(QRectF, rect);
    QFETCH(qreal, pixelScale);

    Canvas c(pixelScale);
    c.model->setTool(Tool::select);
    c.addSelected(picture({50, 50}, {250, 150}, QSize(400, 200)));
    c.drag({250, 150}, to, modifiers);
    QCOMPARE(c.only().rect(), rect);
}

// The fixed corner is the one opposite the grabbed corner at the press: going on past it,
// the box flips and keeps following the pointer.
void CanvasPointerTest::imageFlipsPastTheOppositeCorner()
{
    Canvas c;
    c.model->setTool(Tool::select);
    c.addSelected(picture({50, 50}, {250, 150}, QSize(400, 200)));
    // Pressed and moved by hand, since the path has to cross the fixed corner at (50, 50) during
    // one gesture: first below and right of it, then above and left. Image x = -10 is outside the
    // shot but still inside the canvas, at view x = 90.
    c.press({250, 150});
    for (const QPointF &p : {QPointF(150, 120), QPointF(20, 40), QPointF(-10, 30)})
        c.moveTo(p);
    c.release({-10, 30});
    // 60 across and 20 down from (50, 50) asks for 60 x 30 at 2:1, up and to the left.
    QCOMPARE(c.only().rect(), QRectF(-10, 20, 60, 30));
}

void CanvasPointerTest::calloutLeftEdgeStopsAtMinimum()
{
    Canvas c;
    c.model->setTool(Tool::select);
    const Annotation a = c.addSelected(callout({60, 60}));
    const QRectF bubble = a.textBubble();
    // The computed edge may lie between view points, so the y used for the release is that of the
    // point the press really hits.
    const QPointF grab = c.canvas->imagePoint(c.at(QPointF(bubble.left(), bubble.center().y())));
    c.drag(grab, {390, grab.y()});
    // The narrowest box is 2.5 times the font size, 80 for the callout's 32, however far the edge
    // is pulled.
    QCOMPARE(*c.only().boxWidth, 2.5 * 32);
    // The limit must stop the left edge and not push the right one along.
    QCOMPARE(c.only().textBubble().right(), bubble.right());
}

void CanvasPointerTest::textClicks_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("doubleClick");
    // Whether a text field is open afterwards. A plain text opens on a click with the text tool; a
    // callout, and a plain text under the select tool, take a double click.
    QTest::addColumn<bool>("editing");

    QTest::newRow("text tool, click on a plain text") << Tool::text << false << false << true;
    QTest::newRow("text tool, click on a callout") << Tool::text << true << false << false;
    QTest::newRow("text tool, double click on a callout") << Tool::text << true << true << true;
    QTest::newRow("select tool, click on a plain text") << Tool::select << false << false << false;
    QTest::newRow("select tool, double click on a plain text") << Tool::select << false << true << true;
}

void CanvasPointerTest::textClicks()
{
    QFETCH(Tool, tool);
    QFETCH(bool, filled);
    QFETCH(bool, doubleClick);
    QFETCH(bool, editing);

    Canvas c;
    c.model->setTool(tool);
    // The canvas hears of the new tool first, or it would end the typing for it.
    settle();
    Annotation text = callout({100, 100});
    text.filled = filled;
    // Added without being selected, so a selection found at the end is the work of the click.
    c.model->add(text);
    // Measured after filled is set, so that the centre belongs to the shape that is in the
    // document.
    const QPointF inside = text.textBubble().center();
    if (doubleClick)
        c.doubleClick(inside);
    else
        c.drag(inside, inside);
    settle();
    QCOMPARE(c.canvas->textField() != nullptr, editing);
    // Typing into a text drops its selection; a callout clicked once is selected to be moved.
    QCOMPARE(c.model->selectedID() == text.id, !editing);
}

void CanvasPointerTest::eraserSweepIsOneStep()
{
    Canvas c;
    // Three boxes in a row at x = 50, 150 and 250, each 70 wide and from y = 100 to 160. The
    // fourth lies below them, out of the path of the sweep at y = 130.
    for (int i = 0; i < 3; ++i)
        c.model->add(filledRect({50.0 + 100 * i, 100}, {120.0 + 100 * i, 160}));
    c.model->add(filledRect({50, 220}, {120, 260}));
    c.model->setTool(Tool::eraser);

    c.drag({60, 130}, {300, 130});
    QCOMPARE(c.annotations().size(), 1);
    // Four adds and one sweep: the three boxes erased by it share a step, so a single undo brings
    // them all back.
    QCOMPARE(c.model->undoCount(), 5);
    c.model->undo();
    QCOMPARE(c.annotations().size(), 4);
}

void CanvasPointerTest::eraserClickOnNothingIsNoStep()
{
    Canvas c;
    c.model->add(filledRect({50, 100}, {120, 160}));
    c.model->setTool(Tool::eraser);
    c.drag({300, 250}, {300, 250});
    QCOMPARE(c.annotations().size(), 1);
    // The one step is the add; an erasing gesture that hits nothing records none.
    QCOMPARE(c.model->undoCount(), 1);
}

// A tool chosen by key while the button is held: the release still ends the gesture the press
// began, and nothing of it is left for a later one.
void CanvasPointerTest::toolKeyMidDrag_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("key");
    // Both counts include the rectangle the test adds first, which is one annotation and one step.
    QTest::addColumn<int>("annotations");
    QTest::addColumn<int>("undoCount");

    // The box is finished as a second annotation, although the select tool is active by the time
    // of the release.
    QTest::newRow("rectangle, then select") << Tool::rectangle << QPointF(200, 40) << QPointF(300, 100)
                                            << int(Qt::Key_V) << 2 << 2;
    // The press at (60, 130) erases the only rectangle; the pen chosen afterwards must not add a
    // stroke from the remaining moves.
    QTest::newRow("eraser, then pen") << Tool::eraser << QPointF(60, 130) << QPointF(300, 130) << int(Qt::Key_P)
                                      << 0 << 2;
    // The rectangle is moved, so there is still one annotation, and the move is the second step.
    QTest::newRow("move, then pen") << Tool::select << QPointF(80, 130) << QPointF(120, 150) << int(Qt::Key_P)
                                    << 1 << 2;
}

void CanvasPointerTest::toolKeyMidDrag()
{
    QFETCH(Tool, tool);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, key);

    Canvas c;
    c.model->add(filledRect({50, 100}, {120, 160}));
    c.model->setTool(tool);
    c.press(from);
    c.moveTo(from + (to - from) * 0.25);
    c.moveTo(from + (to - from) * 0.5);
    // The key arrives between the second and third move, while the gesture is under way.
    QTest::keyClick(c.canvas, Qt::Key(key));
    c.moveTo(from + (to - from) * 0.75);
    c.moveTo(to);
    c.release(to);
    settle();
    // QTEST compares with the column of that name in the current row, so the two expected counts
    // need no QFETCH.
    QTEST(int(c.annotations().size()), "annotations");
    QTEST(c.model->undoCount(), "undoCount");
    QVERIFY(!c.canvas->overlay().draft);

    // A later select-tool drag over nothing records nothing.
    QTest::keyClick(c.canvas, Qt::Key_V);
    // The press is clear of all the rectangles in these rows. State left over from the first
    // gesture would show here as an extra step.
    c.drag({300, 250}, {350, 280});
    QTEST(c.model->undoCount(), "undoCount");
}

void CanvasPointerTest::stepsNumberThemselves()
{
    Canvas c;
    c.model->setTool(Tool::step);
    // 100 points apart, so that a click does not grab the step placed before it.
    const QList<QPointF> places = {{60, 60}, {160, 60}, {260, 60}};
    for (const QPointF &p : places)
        c.drag(p, p);
    QCOMPARE(c.annotations().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Numbers start at 1 and follow the order of placement.
        QCOMPARE(c.annotations()[i].number, i + 1);
        QCOMPARE(c.annotations()[i].start, places[i]);
        QCOMPARE(c.annotations()[i].fontSize, c.model->fontSize());
    }
    QCOMPARE(c.model->selectedID(), c.annotations().last().id);
    QCOMPARE(c.model->undoCount(), 3);

    // A press on a step grabs it instead of placing another.
    c.drag({160, 60}, {160, 200});
    QCOMPARE(c.annotations().size(), 3);
    // The second step is moved although the third was the selected one, so a step need not be
    // selected to be grabbed.
    QCOMPARE(c.annotations()[1].start, QPointF(160, 200));
    QCOMPARE(c.model->undoCount(), 4);
}

void CanvasPointerTest::stepPointerPulledAtPlacement()
{
    Canvas c(2);
    c.model->setTool(Tool::step);
    // The press places the step and the rest of the same gesture pulls out its pointer. Both are
    // stored in image pixels, also at scale 2, where this drag is only 100 x 80 view points.
    c.drag({100, 100}, {300, 260});
    QCOMPARE(c.only().start, QPointF(100, 100));
    QCOMPARE(c.only().pointer, QPointF(300, 260));
    // Step and pointer come as one, so a single undo removes both.
    QCOMPARE(c.model->undoCount(), 1);
    c.model->undo();
    QVERIFY(c.annotations().isEmpty());
}

void CanvasPointerTest::cropByDrag_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Empty where no crop may remain.
    QTest::addColumn<std::optional<QRectF>>("crop");

    QTest::newRow("drag") << QPointF(50, 40) << QPointF(250, 140) << Qt::KeyboardModifiers()
                          << std::optional<QRectF>(QRectF(50, 40, 200, 100));
    // A drag up and to the left gives the same rectangle with positive width and height.
    QTest::newRow("backwards") << QPointF(250, 140) << QPointF(50, 40) << Qt::KeyboardModifiers()
                               << std::optional<QRectF>(QRectF(50, 40, 200, 100));
    // Cut off at the image: from x = 300 to 460 only the 100 pixels up to 400 are left.
    QTest::newRow("past the right edge") << QPointF(300, 40) << QPointF(460, 140) << Qt::KeyboardModifiers()
                                         << std::optional<QRectF>(QRectF(300, 40, 100, 100));
    // A press outside is allowed; the part left of and above the image is cut off, so the crop
    // begins at (0, 0).
    QTest::newRow("from outside the image") << QPointF(-40, -20) << QPointF(100, 80) << Qt::KeyboardModifiers()
                                            << std::optional<QRectF>(QRectF(0, 0, 100, 80));
    // The offset of (200, 100) becomes a square by its longer side; it ends at y = 240, within the
    // image's 300.
    QTest::newRow("square with Shift") << QPointF(50, 40) << QPointF(250, 140)
                                       << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                       << std::optional<QRectF>(QRectF(50, 40, 200, 200));
    // Three pixels are too narrow for a crop, though they are enough for a drawn rectangle in
    // tinyDraftsAreDropped.
    QTest::newRow("3 by 100 is dropped") << QPointF(50, 40) << QPointF(53, 140) << Qt::KeyboardModifiers()
                                         << std::optional<QRectF>();
    QTest::newRow("a click leaves none") << QPointF(50, 40) << QPointF(50, 40) << Qt::KeyboardModifiers()
                                         << std::optional<QRectF>();
}

void CanvasPointerTest::cropByDrag()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(std::optional<QRectF>, crop);

    Canvas c;
    c.model->setTool(Tool::crop);
    c.drag(from, to, modifiers);
    QCOMPARE(c.model->cropRect(), crop);
    // The crop is pending state, not a step.
    QCOMPARE(c.model->undoCount(), 0);
}

void CanvasPointerTest::cropDoubleClick()
{
    Canvas c;
    c.model->setTool(Tool::crop);
    c.drag({50, 40}, {250, 140});

    // Outside the pending rectangle a double click starts a new crop, which a click leaves empty.
    c.doubleClick({300, 200});
    QCOMPARE(c.model->cropRect(), std::nullopt);
    // The image keeps its size: the double click outside must not apply the old crop before
    // dropping it.
    QCOMPARE(c.model->doc().image.size(), QSize(400, 300));

    c.drag({50, 40}, {250, 140});
    // A single click inside keeps it; a double click inside applies it.
    c.drag({100, 100}, {100, 100});
    QCOMPARE(c.model->cropRect(), QRectF(50, 40, 200, 100));
    c.doubleClick({100, 100});
    // Applying cuts the image itself to the crop, clears the pending rectangle and goes back to
    // the arrow tool.
    QCOMPARE(c.model->doc().image.size(), QSize(200, 100));
    QCOMPARE(c.model->cropRect(), std::nullopt);
    QCOMPARE(c.model->tool(), Tool::arrow);
    // Of everything done here, only applying the crop is a step; the crops drawn and dropped
    // before it left none.
    QCOMPARE(c.model->undoCount(), 1);
}

void CanvasPointerTest::cropKeys()
{
    Canvas c;
    c.model->setTool(Tool::crop);
    c.drag({50, 40}, {250, 140});
    QTest::keyClick(c.canvas, Qt::Key_Escape);
    QCOMPARE(c.model->cropRect(), std::nullopt);
    // Escape is used up by the pending crop and does not close the window.
    QVERIFY(c.window.isVisible());

    // No setTool call is needed: Escape dropped the rectangle but left the crop tool active.
    c.drag({50, 40}, {250, 140});
    QTest::keyClick(c.canvas, Qt::Key_Return);
    QCOMPARE(c.model->doc().image.size(), QSize(200, 100));
}

// The Q_OBJECT class is declared in this source file, so the moc output has to be included here,
// after the class.
QTEST_MAIN(CanvasPointerTest)
#include "CanvasPointerTest.moc"
