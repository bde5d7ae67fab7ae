/*
 * Draws, and applies a crop, with real pointer events that the xdotool program sends through the X
 * server, so it needs an X display and xdotool installed. Gestures are turned into global screen
 * positions, and because the events arrive only when the event loop runs, the first check after
 * each one waits with QTRY_COMPARE.
 */
#include "../PrivateHome.h"
#include "CanvasFixture.h"

#include <QProcess>
#include <QTest>

const PrivateHome privateHome;

// Real pointer input through the X server, where the platform itself counts the clicks.
class CanvasPointerX11Test : public QObject {
    Q_OBJECT

private slots:
    void doubleClickInsideCropApplies();
    void dragDrawsOneRectangle();
};

namespace {

struct Canvas : CanvasWindow {
    Canvas()
        : CanvasWindow(makeShot(400, 300), QSize(600, 500))
    {
        // Only a warning: the test goes on and fails later if the input misses the window.
        if (!showActive())
            qWarning("the canvas window did not become active");
    }

    QString x(QPointF image) const { return QString::number(canvas->mapToGlobal(canvas->viewPoint(image)).x()); }
    QString y(QPointF image) const { return QString::number(canvas->mapToGlobal(canvas->viewPoint(image)).y()); }

    // Waits for xdotool; its events reach the canvas once the event loop runs again.
    bool xdotool(const QStringList &arguments) const { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

    bool drag(QPointF from, QPointF to) const
    {
        // The stop halfway and the pauses give the canvas moves between press and release.
        const QPointF middle = (from + to) / 2;
        return xdotool({"mousemove", x(from), y(from), "mousedown", "1", "sleep", "0.05", "mousemove", x(middle),
                        y(middle), "sleep", "0.05", "mousemove", x(to), y(to), "sleep", "0.05", "mouseup", "1"});
    }
};

} // namespace

void CanvasPointerX11Test::doubleClickInsideCropApplies()
{
    Canvas c;
    c.model->setTool(Tool::crop);
    QVERIFY(c.drag({50, 40}, {250, 140}));
    QTRY_COMPARE(c.model->cropRect(), QRectF(50, 40, 200, 100));

    // Two clicks 80 ms apart, close enough for the platform to report a double click.
    QVERIFY(c.xdotool({"mousemove", c.x({100, 100}), c.y({100, 100}), "click", "--repeat", "2", "--delay", "80", "1"}));
    QTRY_COMPARE(c.model->doc().image.size(), QSize(200, 100));
    QCOMPARE(c.model->undoCount(), 1);
}

void CanvasPointerX11Test::dragDrawsOneRectangle()
{
    Canvas c;
    c.model->setTool(Tool::rectangle);
    QVERIFY(c.drag({40, 50}, {140, 110}));
    QTRY_COMPARE(c.model->doc().annotations.size(), 1);
    QCOMPARE(c.model->doc().annotations.first().rect(), QRectF(40, 50, 100, 60));
    QCOMPARE(c.model->undoCount(), 1);
}

QTEST_MAIN(CanvasPointerX11Test)
#include "CanvasPointerX11Test.moc"
