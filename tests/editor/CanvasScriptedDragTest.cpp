/*
 * Checks that the canvas's debugDrag does the same as a drag made of QTest mouse events. The main
 * test runs one script of gestures on two separate canvases, once with each kind of drag, and
 * compares the resulting annotations and undo counts. The other tests cover a drag too short for
 * an undo step and a canvas that is not shown.
 */
#include "../PrivateHome.h"
#include "CanvasFixture.h"

#include <QTest>

const PrivateHome privateHome;

Q_DECLARE_METATYPE(Tool)

namespace {

// 400 x 300 points shown at 100 % in a 600 x 500 canvas, as in the pointer tests.
struct Canvas : CanvasWindow {
    // With shown false the window stays hidden, which is the case ignoredOutsideAWindow needs.
    explicit Canvas(qreal pixelScale = 1, bool shown = true)
        : CanvasWindow(makeShot(400 * pixelScale, 300 * pixelScale, pixelScale), QSize(600, 500))
    {
        if (shown)
            showActive();
    }

    // The same gesture by QTest: a press, eight moves and a release.
    void realDrag(QPointF from, QPointF to)
    {
        const auto at = [&](QPointF q) { return canvas->viewPoint(q).toPoint(); };
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(from));
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(canvas, at(from + (to - from) * (i / 8.0)));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(to));
    }

    const QList<Annotation> &annotations() const { return model->doc().annotations; }
};

// Annotations compare by shape: every position and the point list, in order.
bool sameShapes(const QList<Annotation> &a, const QList<Annotation> &b)
{
    // Checked first, as the loop indexes both lists by the length of a. Ids are not compared, nor
    // are colours and line widths.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].start != b[i].start || a[i].end != b[i].end || a[i].points != b[i].points
            || a[i].control != b[i].control || a[i].pointer != b[i].pointer || a[i].number != b[i].number)
            return false;
    }
    return true;
}

} // namespace

class CanvasScriptedDragTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheRealDrag_data();
    void sameAsTheRealDrag();
    void shortDragRecordsNoCheckpoint();
    void ignoredOutsideAWindow();
};

void CanvasScriptedDragTest::sameAsTheRealDrag_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<qreal>("pixelScale");
    for (qreal scale : {1.0, 2.0}) {
        QTest::addRow("pen at %g", scale) << Tool::pen << scale;
        QTest::addRow("arrow and its nodes at %g", scale) << Tool::arrow << scale;
        QTest::addRow("step and its pointer at %g", scale) << Tool::step << scale;
        QTest::addRow("rectangle moved at %g", scale) << Tool::rectangle << scale;
    }
}

// Draws, then drags what was drawn: the scripted gesture and QTest's leave the same document.
void CanvasScriptedDragTest::sameAsTheRealDrag()
{
    QFETCH(Tool, tool);
    QFETCH(qreal, pixelScale);

    // Takes the drag as a callable, so both canvases get exactly the same tools and positions in
    // the same order.
    const auto script = [&](Canvas &c, auto drag) {
        c.model->setTool(tool);
        const QPointF a = QPointF(40, 40) * pixelScale;
        const QPointF b = QPointF(200, 120) * pixelScale;
        drag(a, b);
        if (tool == Tool::arrow) {
            drag(b, QPointF(240, 200) * pixelScale);                           // its end
            // After the drag before it the arrow runs straight from (40, 40) to (240, 200), so its
            // curve node is in the middle, at (140, 120) times the pixel scale.
            drag((a + QPointF(240, 200) * pixelScale) / 2, QPointF(100, 160) * pixelScale); // its curve
        } else if (tool == Tool::rectangle) {
            c.model->setTool(Tool::select);
            drag(a, QPointF(80, 60) * pixelScale);
        }
    };
    Canvas real(pixelScale);
    script(real, [&](QPointF from, QPointF to) { real.realDrag(from, to); });
    Canvas scripted(pixelScale);
    script(scripted, [&](QPointF from, QPointF to) { scripted.canvas->debugDrag(from, to); });

    // Two empty documents would compare equal, so at least one annotation must have been drawn.
    QVERIFY(!real.annotations().isEmpty());
    QVERIFY(sameShapes(real.annotations(), scripted.annotations()));
    QCOMPARE(scripted.model->undoCount(), real.model->undoCount());
}

void CanvasScriptedDragTest::shortDragRecordsNoCheckpoint()
{
    Canvas c;
    Annotation rect(AnnotationKind::rectangle, {50, 50}, {150, 150}, QColor(Qt::red), 4);
    rect.filled = true;
    c.model->add(rect);
    c.model->setTool(Tool::select);

    c.canvas->debugDrag({100, 100}, {101.5, 100});
    // The offset of 1.5 is kept in full: the scripted drag does not round to whole view points as
    // the QTest helper does.
    QCOMPARE(c.annotations().first().start, QPointF(51.5, 50));
    // The one step is the add; the short move is applied but records none.
    QCOMPARE(c.model->undoCount(), 1);
}

void CanvasScriptedDragTest::ignoredOutsideAWindow()
{
    Canvas c(1, false);
    c.model->setTool(Tool::rectangle);
    c.canvas->debugDrag({40, 40}, {200, 120});
    QVERIFY(c.annotations().isEmpty());
}

QTEST_MAIN(CanvasScriptedDragTest)
#include "CanvasScriptedDragTest.moc"
