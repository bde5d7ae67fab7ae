/*
 * Checks what the overlay paints by rendering a view into an image and comparing single pixels
 * with colours worked out from the frozen picture. The expected colours are built from the bottom
 * up, in painting order: frozen pixel, veil, then frame, label or hint bar. Another group compares
 * the screen after small pointer moves with a full repaint, to catch areas that were not
 * refreshed. The placing of labels and loupe, the texts and the magnifier's cells are tested by
 * calling their functions directly, without an overlay.
 */
#include "OverlayFixture.h"
#include "capture/Magnifier.h"
#include "capture/OverlayGeometry.h"
#include "capture/OverlayPainter.h"
#include "capture/PixelSampler.h"
#include "document/Palette.h"

#include <QCursor>
#include <QPainter>
#include <QTest>

namespace {

// Paints the whole view afresh, whatever region is pending. The result is in device pixels, so on
// the scale-2 display a view position has to be doubled to find its pixel. The fixed format lets
// two images be compared directly.
QImage rendered(OverlayView *view)
{
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Takes the point in view coordinates and scales it to the frozen image: at scale 2, (70, 38)
// reads the image pixel (140, 76).
QColor frozenAt(const OverlayView *view, const QPoint &point)
{
    const qreal s = view->display().pixelScale;
    return view->display().image.pixelColor(int(point.x() * s), int(point.y() * s));
}

// Ordinary blending of an opaque colour through an alpha, channel by channel: black at 0.38 over a
// value of 200 gives 200 * 0.62 = 124. Layers are stacked by passing one result as the "below" of
// the next.
QColor over(const QColor &top, qreal alpha, const QColor &below)
{
    const auto mix = [alpha](int a, int b) { return qRound(a * alpha + b * (1 - alpha)); };
    return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()), mix(top.blue(), below.blue()));
}

// The painter rounds to whole channel values after each layer, while the expected colour is
// calculated apart from it, so blended pixels can differ slightly. Checks on stacked layers pass a
// tolerance of 4; pixels left unpainted are compared exactly.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Two spaces separate a key from its text and five separate the rows. A row without a key gives
// its text alone, with no leading spaces.
QString joined(const QList<OverlayPainter::HintRow> &rows)
{
    QStringList parts;
    for (const OverlayPainter::HintRow &row : rows)
        parts.append(row.key.isEmpty() ? row.text : row.key + QStringLiteral("  ") + row.text);
    return parts.join(QStringLiteral("     "));
}

}

class OverlayDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void veilDarkensOutsideTheSelection();
    void colorModeHasNoVeil();
    void pressWithoutMovementShowsFrameAndDots();
    void partialRepaintsMatchAFullRepaint_data();
    void partialRepaintsMatchAFullRepaint();
    void windowHighlightHasNoCornerDots();
    void hintBarOnTheDisplayUnderThePointer();
    void hintBarOnTheKeyPanelBeforeThePointerMoves();
    void hintRows_data();
    void hintRows();
    void sizeLabelRect_data();
    void sizeLabelRect();
    void sizeTexts();
    void loupeBox_data();
    void loupeBox();
    void loupeAtTheImageCorner();
    void loupeCellsOnHighDensityDisplay();
};

// Runs before each test and has to precede show(), which picks the key panel by the pointer. The
// hint bar test without pointer movement relies on the left panel being key.
void OverlayDrawingTest::init()
{
    QCursor::setPos(100, 100); // over the left display, so its panel is key
}

void OverlayDrawingTest::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OverlayDrawingTest::veilDarkensOutsideTheSelection()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 0);

    QImage image = rendered(view);
    // There is no selection yet, so the veil covers the whole view, this point included.
    const QColor veiled = over(Qt::black, 0.38, frozenAt(view, {300, 400}));
    QVERIFY(near(image.pixelColor(300, 400), veiled));

    // The selection covers x from 100 to 300 and y from 150 to 250. (200, 200) inside it must
    // equal the frozen pixel exactly, while (50, 300) outside keeps the veil.
    overlay->debugSimulate(QRectF(100, 150, 200, 100), QPointF(300, 250));
    image = rendered(view);
    QCOMPARE(image.pixelColor(200, 200), frozenAt(view, {200, 200}));
    QVERIFY(near(image.pixelColor(50, 300), over(Qt::black, 0.38, frozenAt(view, {50, 300}))));
    // The outer frame line, 2 wide, runs along x = 98 outside the left edge.
    const QColor outside = over(Qt::black, 0.38, frozenAt(view, {97, 200}));
    QVERIFY(near(image.pixelColor(97, 200), over(Palette::brand(), 0.9, outside), 4));
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayDrawingTest::colorModeHasNoVeil()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::color, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 0);
    // A selection is set on purpose: the mode must keep the veil and frame away even when there is
    // a drag to show.
    overlay->debugSimulate(QRectF(100, 150, 200, 100), QPointF(300, 250));
    const QImage image = rendered(view);
    QCOMPARE(image.pixelColor(50, 300), frozenAt(view, {50, 300}));
    QCOMPARE(image.pixelColor(150, 200), frozenAt(view, {150, 200})); // no frame either
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayDrawingTest::pressWithoutMovementShowsFrameAndDots()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 0);
    // A press alone makes an empty selection at (200, 300), which must already be drawn, so the
    // user sees the start of the drag before moving.
    sendMouse(view, QEvent::MouseButtonPress, QPointF(200, 300), Qt::LeftButton, Qt::LeftButton);
    const QImage image = rendered(view);
    QVERIFY(near(image.pixelColor(200, 300), Qt::white, 4)); // the corner dot's fill
    // The label starts 8 below the selection, at y = 308, with its left edge at x = 200. The point
    // (203, 319) is thus inside it, in the padding before the text, where only the background
    // shows over the veil.
    const QColor veiled = over(Qt::black, 0.38, frozenAt(view, {203, 319}));
    QVERIFY(near(image.pixelColor(203, 319), over(Qt::black, 0.72, veiled), 4)); // the label's background
    overlay->finish(OverlayOutcome::cancelled());
}

// The loupe needs 22 + 121 beside the pointer: from x = 600 that ends at 743, past the width of
// 640, so it flips to the left, and from y = 450 it flips upwards. In the window row, (150, 150)
// is in the first window only, (350, 300) in the second only and (600, 20) in neither.
void OverlayDrawingTest::partialRepaintsMatchAFullRepaint_data()
{
    QTest::addColumn<OverlayMode>("mode");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<QList<QPointF>>("path");
    // Growing, shrinking past the start, then resting on the far edge, where the hint bar goes.
    QTest::newRow("area drag") << OverlayMode::area << true
                               << QList<QPointF>{{390, 300}, {150.5, 130.5}, {20, 20}, {900, 200}};
    // The loupe opening right, then left, then above the pointer, then gone off the edge.
    QTest::newRow("colour loupe") << OverlayMode::color << false
                                  << QList<QPointF>{{100, 100}, {600, 100}, {300, 450}, {250, 430}, {640, 200}};
    // From one window to the one behind it, to none, and back.
    QTest::newRow("window highlight") << OverlayMode::window << false
                                      << QList<QPointF>{{150, 150}, {350, 300}, {600, 20}, {150, 150}};
}

void OverlayDrawingTest::partialRepaintsMatchAFullRepaint()
{
    QFETCH(OverlayMode, mode);
    QFETCH(bool, dragging);
    QFETCH(QList<QPointF>, path);
    const QList<WindowCandidate> windows{
        {{1, 1, QRect(100, 100, 200, 150), {}, {}, {}, true}, QRectF(100, 100, 200, 150), QStringLiteral("Notas")},
        {{2, 2, QRect(200, 200, 300, 200), {}, {}, {}, true}, QRectF(200, 200, 300, 200), QString()}};
    OutcomeLog log;
    auto overlay = makeOverlay(mode, log, windows);
    overlay->show();
    // The scale-1 display: the offscreen platform's screen grab drops the scale of the other.
    OverlayView *view = viewOn(*overlay, 0);
    QScreen *screen = view->screen();
    // Handles the pending paint events, then reads what is on the screen. Unlike rendered(), this
    // shows the result of repainting only the regions the view asked for, with older pixels left
    // in between.
    const auto painted = [&] {
        QCoreApplication::processEvents();
        return screen->grabWindow(view->window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    sendMouse(view, QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::NoButton);
    if (dragging)
        sendMouse(view, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
    // Gets the first full paint done, so that the moves in the loop are repainted on top of a
    // finished picture.
    painted();
    for (const QPointF &p : path) {
        sendMouse(view, QEvent::MouseMove, p, Qt::NoButton, dragging ? Qt::LeftButton : Qt::NoButton);
        // Checked after each step and not just at the end, since a later repaint could cover a
        // stale area left by an earlier one.
        QCOMPARE(painted(), rendered(view));
    }
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayDrawingTest::windowHighlightHasNoCornerDots()
{
    const QList<WindowCandidate> windows{
        {{1, 1, QRect(100, 100, 200, 150), {}, {}, {}, true}, QRectF(100, 100, 200, 150), QString()}};
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::window, log, windows);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 0);
    // Hovering over the window is enough to highlight it; no button is pressed.
    sendMouse(view, QEvent::MouseMove, QPointF(150, 150), Qt::NoButton, Qt::NoButton);
    const QImage image = rendered(view);
    QCOMPARE(image.pixelColor(101, 101), frozenAt(view, {101, 101})); // a dot would be white here
    // At x = 97 the frame line runs outside the window, as with a dragged selection, so the
    // expected colour is the brand colour over the veiled pixel.
    QVERIFY(near(image.pixelColor(97, 150), over(Palette::brand(), 0.9, over(Qt::black, 0.38, frozenAt(view, {97, 150}))), 4));
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayDrawingTest::hintBarOnTheDisplayUnderThePointer()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::color, log);
    overlay->show();
    OverlayView *left = viewOn(*overlay, 0);
    OverlayView *right = viewOn(*overlay, 1);
    // The local position (300, 250) is 940 globally, as the right display begins at x = 640.
    // Entering it is what moves the hint bar there.
    QEnterEvent enter(QPointF(300, 250), QPointF(940, 250), QPointF(940, 250));
    QApplication::sendEvent(right, &enter);
    QVERIFY(!left->mouse());

    const QPoint barEnd(70, 38); // left of the text, clear of the loupe
    const QColor bar = QColor::fromRgbF(0.08f, 0.08f, 0.08f);
    // The rendered image is in device pixels, hence barEnd * 2, while frozenAt() does its own
    // scaling and takes the point as it is. Colour mode has no veil, so the bar lies directly over
    // the frozen pixel.
    QVERIFY(near(rendered(right).pixelColor(barEnd * 2), over(bar, 0.78, frozenAt(right, barEnd)), 4));
    // x = 320 is the middle of the left display, where its bar would be; the exact match shows
    // that nothing is drawn there.
    QCOMPARE(rendered(left).pixelColor(320, 38), frozenAt(left, {320, 38}));
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayDrawingTest::hintBarOnTheKeyPanelBeforeThePointerMoves()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *left = viewOn(*overlay, 0);
    OverlayView *right = viewOn(*overlay, 1);
    // Neither view has received a pointer position, so the bar must go by the key panel, which is
    // the left one because of init().
    QVERIFY(!left->mouse() && !right->mouse());
    const QColor bar = QColor::fromRgbF(0.08f, 0.08f, 0.08f);
    const QColor veiledLeft = over(Qt::black, 0.38, frozenAt(left, {320, 38}));
    // In area mode the veil is under the bar, so the expected colour has two layers. The right
    // view must show the veil alone at its own bar position, (200, 38), which is (400, 76) in
    // device pixels.
    QVERIFY(near(rendered(left).pixelColor(320, 38), over(bar, 0.78, veiledLeft), 4));
    const QColor veiledRight = over(Qt::black, 0.38, frozenAt(right, {200, 38}));
    QVERIFY(near(rendered(right).pixelColor(400, 76), veiledRight));
    overlay->finish(OverlayOutcome::cancelled());
}

// The row for switching between area and window appears only in those two modes, and each names
// the other one as the target. Rows with instructions have no key, so they appear as plain text.
void OverlayDrawingTest::hintRows_data()
{
    QTest::addColumn<OverlayMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("area") << OverlayMode::area
                          << "Arrastra para seleccionar     Espacio  ventana     ↩  pantalla     Esc  salir";
    QTest::newRow("window") << OverlayMode::window << "Haz clic en una ventana     Espacio  área     Esc  salir";
    QTest::newRow("text") << OverlayMode::text << "Selecciona el texto que quieres copiar     Esc  salir";
    QTest::newRow("color") << OverlayMode::color << "Haz clic para copiar el color     Esc  salir";
}

void OverlayDrawingTest::hintRows()
{
    QFETCH(OverlayMode, mode);
    QFETCH(QString, text);
    QCOMPARE(joined(OverlayPainter::hintRows(mode)), text);
}

// The text of 60 by 15 gets padding of 16 and 8 in all, giving 76 by 23. Normally the label sits 8
// below: 200 + 8 = 208. With the bottom at 470 it would end at 501, past 480, so it moves inside:
// 470 - 8 - 23 = 439. Sideways it stays 6 from the edges: 640 - 6 - 76 = 558 on the right and 6 on
// the left.
void OverlayDrawingTest::sizeLabelRect_data()
{
    QTest::addColumn<QRectF>("sel");
    QTest::addColumn<QRectF>("label");
    QTest::newRow("below the selection") << QRectF(100, 100, 200, 100) << QRectF(100, 208, 76, 23);
    QTest::newRow("inside, near the bottom edge") << QRectF(100, 300, 200, 170) << QRectF(100, 439, 76, 23);
    QTest::newRow("pulled in at the right edge") << QRectF(600, 100, 40, 40) << QRectF(558, 148, 76, 23);
    QTest::newRow("pushed in at the left edge") << QRectF(-50, 100, 100, 40) << QRectF(6, 148, 76, 23);
}

void OverlayDrawingTest::sizeLabelRect()
{
    QFETCH(QRectF, sel);
    QFETCH(QRectF, label);
    QCOMPARE(OverlayPainter::sizeLabelRect(sel, QRectF(0, 0, 640, 480), QSizeF(60, 15)), label);
}

void OverlayDrawingTest::sizeTexts()
{
    QCOMPARE(OverlayPainter::sizeText(QSize(201, 101)), QStringLiteral("201 × 101"));
    QCOMPARE(OverlayPainter::windowLabel(QString(), QSize(800, 600)), QStringLiteral("800 × 600"));
    QCOMPARE(OverlayPainter::windowLabel(QStringLiteral("Terminal"), QSize(800, 600)),
             QStringLiteral("Terminal   800 × 600"));
    // A press without movement: nothing at a whole pixel, one pixel between two.
    QCOMPARE(OverlayGeometry::cropRect(QRectF(10, 10, 0, 0), 2, QSize(800, 640)).size(), QSize(0, 0));
    // At scale 2, 10.25 becomes 20.5, which lies inside pixel 20, so the crop takes that one
    // pixel. 10 becomes 20, exactly on a pixel edge, and leaves nothing.
    QCOMPARE(OverlayGeometry::cropRect(QRectF(10.25, 10.25, 0, 0), 2, QSize(800, 640)).size(), QSize(1, 1));
}

// The box is 121 square and 22 from the pointer: 100 + 22 = 122, or 600 - 22 - 121 = 457 when it
// flips left. Vertically another 34 is kept below the box, so flipping up gives 400 - 22 - 34 -
// 121 = 223. In the last row 489 + 22 + 121 = 632 and 295 + 22 + 121 + 34 = 472, both exactly 8
// short of the edge.
void OverlayDrawingTest::loupeBox_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("corner");
    QTest::newRow("below right") << QPointF(100, 100) << QPointF(122, 122);
    QTest::newRow("left of the pointer near the right edge") << QPointF(600, 100) << QPointF(457, 122);
    QTest::newRow("above the pointer near the bottom edge") << QPointF(100, 400) << QPointF(122, 223);
    QTest::newRow("last place that still fits") << QPointF(489, 295) << QPointF(511, 317);
}

void OverlayDrawingTest::loupeBox()
{
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, corner);
    QCOMPARE(Magnifier::box(pointer, QRectF(0, 0, 640, 480)), QRectF(corner, QSizeF(121, 121)));
}

void OverlayDrawingTest::loupeAtTheImageCorner()
{
    QImage frozen(40, 40, QImage::Format_ARGB32_Premultiplied);
    frozen.fill(QColor(0x12, 0x34, 0x56));
    QImage canvas(300, 300, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter ctx(&canvas);
    // The pointer is in image pixel (0, 0), so the loupe's left and upper cells lie outside the
    // image and have to be filled without reading from it.
    Magnifier::draw(ctx, frozen, 1, QPointF(0.5, 0.5), QRectF(0, 0, 300, 300));
    ctx.end();

    const QRectF box = Magnifier::box(QPointF(0.5, 0.5), QRectF(0, 0, 300, 300));
    // The loupe has 11 by 11 cells of 11 units, with the pixel under the pointer at column 5, row
    // 5. Adding 5.5 aims at the middle of a cell, clear of its borders.
    const auto cell = [&box](int column, int row) {
        return QPointF(box.left() + column * 11 + 5.5, box.top() + row * 11 + 5.5).toPoint();
    };
    QCOMPARE(canvas.pixelColor(cell(4, 5)), QColor(Qt::black)); // left of the centre: beyond the image
    QCOMPARE(canvas.pixelColor(cell(5, 4)), QColor(Qt::black)); // above it
    QCOMPARE(canvas.pixelColor(cell(5, 5)), QColor(0x12, 0x34, 0x56));
    // Two columns right of the centre and three rows down is image pixel (2, 3), well inside the
    // 40 by 40 picture.
    QCOMPARE(canvas.pixelColor(cell(7, 8)), QColor(0x12, 0x34, 0x56));
    QCOMPARE(Magnifier::label(PixelSampler::color(frozen, 0, 0), QPoint(0, 0)), QStringLiteral("#123456   0, 0"));
    // A position outside the image has no colour; the label then shows a dash but still gives the
    // coordinates, negative ones included.
    QCOMPARE(Magnifier::label(std::nullopt, QPoint(-1, 3)), QStringLiteral("—   -1, 3"));
}

void OverlayDrawingTest::loupeCellsOnHighDensityDisplay()
{
    // A sharp vertical edge between image pixels 100 and 101 at scale 2.
    QImage frozen(200, 200, QImage::Format_ARGB32_Premultiplied);
    frozen.fill(Qt::white);
    QPainter paint(&frozen);
    paint.fillRect(101, 0, 99, 200, Qt::black);
    paint.end();
    QImage canvas(600, 600, QImage::Format_RGB32);
    // With a ratio of 2 the painter works in units of 300 by 300 on the 600-pixel canvas, which
    // matches the bounds passed to draw().
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::gray);
    QPainter ctx(&canvas);
    const QPointF pointer(50.25, 50.25); // pixel (100, 100), the last white one
    Magnifier::draw(ctx, frozen, 2, pointer, QRectF(0, 0, 300, 300));
    ctx.end();

    // Each cell is 22 device pixels: the centre cell's right neighbour starts exactly 132 device
    // pixels into the box, crisp, with no blended column between white and black.
    const QPoint box = (Magnifier::box(pointer, QRectF(0, 0, 300, 300)).topLeft() * 2).toPoint();
    // The middle of row 2, which spans device pixels 44 to 66 of the box. It is three rows above
    // the centre row, so the check looks at plain cells.
    const int y = box.y() + 2 * 22 + 11;
    // Offset 109 is the last device column of cell column 4 (88 to 110), which shows image pixel
    // 99 and is white. Offset 135 is in column 6, showing image pixel 101, the first black one.
    QCOMPARE(canvas.pixelColor(box.x() + 131 - 22, y), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(box.x() + 132 + 3, y), QColor(Qt::black));
}

int main(int argc, char **argv)
{
    // The displays have to be arranged before the QApplication is constructed, because it takes
    // its screens from the platform at that moment. The pixel positions in the tests rely on the
    // left display having scale 1 and the right one scale 2.
    useTwoOffscreenDisplays();
    QApplication app(argc, argv);
    OverlayDrawingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OverlayDrawingTest.moc"
