#include "../PrivateHome.h"
#include "ModelFixture.h"

#include "editor/CanvasGesture.h"
#include "editor/CanvasPoints.h"
#include "editor/EditorModel.h"
#include "services/Settings.h"

#include <QSignalSpy>
#include <QTest>

const PrivateHome privateHome;

namespace {

// A canvas shown at half size with the image's origin at view point (100, 50), with no widget.
class HalfSize : public CanvasPoints {
public:
    qreal viewScale() const override { return 0.5; }
    QPointF imagePoint(QPointF viewPoint) const override { return (viewPoint - origin) / 0.5; }
    QPointF viewPoint(QPointF imagePoint) const override { return origin + imagePoint * 0.5; }

private:
    static constexpr QPointF origin{100, 50};
};

struct Gesture {
    EditorModel model{makeShot(400, 300), Settings::shared()};
    HalfSize points;
    CanvasGesture gesture{&model, &points};

    QPointF view(QPointF image) const { return points.viewPoint(image); }
    void drag(QPointF from, QPointF to)
    {
        gesture.press(view(from), 1);
        gesture.drag(view((from + to) / 2), {});
        gesture.drag(view(to), {});
        gesture.release();
    }
};

} // namespace

class CanvasGestureTest : public QObject {
    Q_OBJECT

private slots:
    // A drag shows its draft until the release, which adds the shape, in image points, as one
    // undo step.
    void dragAddsOneShape()
    {
        Gesture g;
        g.model.setTool(Tool::rectangle);
        g.gesture.press(g.view({20, 30}), 1);
        g.gesture.drag(g.view({120, 90}), {});
        QVERIFY(g.gesture.draft());
        QCOMPARE(g.model.doc().annotations.size(), 0);
        g.gesture.release();
        QVERIFY(!g.gesture.draft());
        QCOMPARE(g.model.doc().annotations.size(), 1);
        QCOMPARE(g.model.doc().annotations.front().rect(), QRectF(20, 30, 100, 60));
        QCOMPARE(g.model.undoCount(), 1);
    }

    // The reach of a node is measured on screen: at half size, 9 view points are 18 image points.
    void nodeReachIsInViewPoints_data()
    {
        QTest::addColumn<qreal>("viewDistance");
        QTest::addColumn<bool>("grabbed");
        QTest::newRow("within reach") << 9.0 << true;
        QTest::newRow("beyond reach") << 11.0 << false;
    }
    void nodeReachIsInViewPoints()
    {
        QFETCH(qreal, viewDistance);
        Gesture g;
        Annotation arrow(AnnotationKind::arrow, {40, 40}, {300, 40}, Qt::red, 4);
        g.model.add(arrow);
        g.model.setSelectedID(arrow.id);
        const QPointF press = g.view(arrow.end) + QPointF(0, viewDistance);
        g.gesture.press(press, 1);
        g.gesture.drag(press + QPointF(0, 40), {});
        g.gesture.release();
        const QPointF end = g.model.doc().annotations.front().end;
        QTEST(end != arrow.end, "grabbed");
    }

    // Text is typed elsewhere: the text tool only asks for it, at the image point pressed.
    void textToolAsksForText()
    {
        Gesture g;
        g.model.setTool(Tool::text);
        QSignalSpy asked(&g.gesture, &CanvasGesture::newTextRequested);
        g.gesture.press(g.view({60, 70}), 1);
        g.gesture.release();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.front().front().toPointF(), QPointF(60, 70));
        QCOMPARE(g.model.undoCount(), 0);
    }
};

QTEST_MAIN(CanvasGestureTest)
#include "CanvasGestureTest.moc"
