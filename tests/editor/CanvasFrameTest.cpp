/*
 * Tests how the canvas lays out, paints and repaints a capture. Each test builds a CanvasWindow,
 * changes its model or sends it mouse events, and then checks the canvas's geometry, its hover
 * information, its overlay or the pixels of a grab. Much of this guards what the canvas keeps
 * between paints: a kept frame or shadow must follow changes to the document, the layout and the
 * display density, and drawing in parts must give the same picture as the renderer drawing in one
 * go. Model notifications are queued, so tests that depend on them call settle first.
 */
#include "../PrivateHome.h"
#include "CanvasFixture.h"

#include "document/Renderer.h"
#include "editor/HoverInfo.h"

#include <QMarginsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// As a global it is constructed before main runs, and so before any test reaches
// Settings::shared() through CanvasWindow.
const PrivateHome privateHome;

// The declarations let values of these types be stored in the columns of a test's data table.
Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

// pixelScale is the number of image pixels per point, so a 400 x 200 image at 2 takes up 200 x 100
// points at its own size.
CaptureResult filledShot(QSize size, QColor color, qreal pixelScale = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return CaptureResult{image, pixelScale, std::nullopt};
}

// Takes a point in image coordinates and turns it into the canvas's own, so tests need not know
// the scale or the insets. sendEvent delivers the move before it returns, so the hover information
// can be checked right after the call.
void moveTo(CanvasView &canvas, QPointF imagePoint)
{
    const QPointF local = canvas.viewPoint(imagePoint);
    QMouseEvent move(QEvent::MouseMove, local, canvas.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
}

int grey(const QImage &image, QPoint p)
{
    return qGray(image.pixel(p));
}

} // namespace

class CanvasFrameTest : public QObject {
    Q_OBJECT

private slots:
    void fitAndCentre_data();
    void fitAndCentre();
    void zoomIsPublishedOnce();
    void hoverColour();
    void hoverIgnoresDrags();
    void cursorFollowsTool_data();
    void cursorFollowsTool();
    void overlayShowsSelectionNodesAndCrop_data();
    void overlayShowsSelectionNodesAndCrop();
    void backdrop_data();
    void backdrop();
    void backdropShadowFollowsTheFrame();
    void crispAtDevicePixelRatio();
    void noCheckerboardAlongTheEdge();
    void keptFrameFollowsEveryChange();
    void bandsDrawWhatTheRendererDraws_data();
    void bandsDrawWhatTheRendererDraws();
    void dragRepaintsOnlyWhatChanged();
};

void CanvasFrameTest::fitAndCentre_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<qreal>("pixelScale");
    QTest::addColumn<bool>("beautify");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QMarginsF>("insets");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("imageOrigin");
    QTest::addColumn<int>("zoom");

    // Of a 1056 x 600 canvas these insets leave an area of 1000 x 492 with its corner at (28, 16),
    // which is what the rows using them are worked out from.
    const QMarginsF standard(28, 16, 28, 92);
    // The height limits the scale: 492 / 1000 = 0.492 against 1000 / 2000 = 0.5. The image is then
    // 984 wide, which leaves 8 on either side, so it starts at 28 + 8 = 36.
    QTest::newRow("larger than the view") << QSize(2000, 1000) << 1.0 << false << QSize(1056, 600) << standard
                                          << 0.492 << QPointF(36, 16) << 49;
    QTest::newRow("smaller than the view: its own size")
        << QSize(200, 100) << 1.0 << false << QSize(1056, 600) << standard << 1.0 << QPointF(428, 212) << 100;
    // The zoom is the scale times the image's pixels per point, so 0.5 at a density of 2 reads as
    // 100.
    QTest::newRow("high-density capture at its own size")
        << QSize(400, 200) << 2.0 << false << QSize(1056, 600) << standard << 0.5 << QPointF(428, 212) << 100;
    // 1600 x 800 grows by a margin of 112 to 1824 x 1024, which no longer fits at 0.5.
    QTest::newRow("frame no longer fits") << QSize(1600, 800) << 2.0 << true << QSize(1056, 600) << standard
                                          << 0.48046875 << QPointF(90 + 53.8125, 16 + 53.8125) << 96;
    // The insets take 56 of a width of 40, yet the scale stays above zero: at 0.05 the image is 10
    // wide, centred at 20. The origin falls on whole points, so a y of 16 + (492 - 5) / 2 = 259.5
    // becomes 260, just as 89.8125 becomes 90 for the frame in the row above.
    QTest::newRow("narrower than its insets") << QSize(200, 100) << 1.0 << false << QSize(40, 600) << standard
                                              << 0.05 << QPointF(15, 260) << 5;
    // Insets on two sides only move the centre: the free area is 500 x 350 from (100, 50), and the
    // image fills it exactly at 0.5.
    QTest::newRow("insets of a docked palette") << QSize(1000, 700) << 1.0 << false << QSize(600, 400)
                                                << QMarginsF(100, 50, 0, 0) << 0.5 << QPointF(100, 50) << 50;
    // A third of the size at two pixels per point is 66.67 percent, shown as 67.
    QTest::newRow("zoom rounds half up") << QSize(3000, 1500) << 2.0 << false << QSize(1000, 1000) << QMarginsF()
                                         << 1.0 / 3 << QPointF(0, 250) << 67;
}

void CanvasFrameTest::fitAndCentre()
{
    QFETCH(QSize, image);
    QFETCH(qreal, pixelScale);
    QFETCH(bool, beautify);
    QFETCH(QSize, canvas);
    QFETCH(QMarginsF, insets);

    CanvasWindow w(filledShot(image, Qt::white, pixelScale), canvas);
    BeautifySettings frame;
    frame.enabled = beautify;
    w.model->setBeautify(frame);
    w.canvas->setInsets(insets);

    QTEST(w.canvas->viewScale(), "scale");
    QTEST(w.canvas->viewPoint(QPointF(0, 0)), "imageOrigin");
    const QPointF q(123.25, 45.5);
    // The two conversions must undo each other, also at fractions of a pixel, since mouse
    // positions go one way and drawing goes the other.
    QCOMPARE(w.canvas->imagePoint(w.canvas->viewPoint(q)), q);

    // The zoom is published as a result of painting, but only once the event loop runs, so it
    // takes both a grab and settle before it can be read.
    w.canvas->grab();
    settle();
    QTEST(w.canvas->hover()->zoom(), "zoom");
}

void CanvasFrameTest::zoomIsPublishedOnce()
{
    // Nothing sets insets here, yet 49 is expected as in the fit table. With no insets the scale
    // would be 1056 / 2000 = 0.528, so the canvas has insets from the start.
    CanvasWindow w(filledShot(QSize(2000, 1000), Qt::white), QSize(1056, 600));
    QSignalSpy published(w.canvas->hover(), &HoverInfo::changed);
    w.canvas->grab();
    // Not from inside the paint pass.
    QCOMPARE(published.count(), 0);
    // A second paint before the queue has run must not lead to a second signal, and neither must
    // the paint after it, when the zoom is already known.
    w.canvas->grab();
    settle();
    w.canvas->grab();
    settle();
    QCOMPARE(w.canvas->hover()->zoom(), 49);
    QCOMPARE(published.count(), 1);
}

void CanvasFrameTest::hoverColour()
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor("#808080"));
    // Two neighbouring pixels share a colour, so the pointer can move to another pixel without the
    // colour changing.
    image.setPixelColor(10, 3, QColor("#FF0000"));
    image.setPixelColor(11, 3, QColor("#FF0000"));
    CanvasWindow w(CaptureResult{image, 1, std::nullopt}, QSize(400, 200));
    QVERIFY(w.showActive());
    HoverInfo *hover = w.canvas->hover();
    QSignalSpy published(hover, &HoverInfo::changed);

    moveTo(*w.canvas, QPointF(10.99, 3.2));
    QCOMPARE(hover->hex(), std::optional<QString>(QStringLiteral("#FF0000")));
    QCOMPARE(hover->color(), std::optional<QColor>(QColor("#FF0000")));
    // A change of colour counts as two signals here: 2 after the first pixel, and 4 once the
    // pointer has left the image.
    QCOMPARE(published.count(), 2);

    // A neighbour of the same colour publishes nothing.
    moveTo(*w.canvas, QPointF(11.5, 3.5));
    QCOMPARE(published.count(), 2);

    // Pixel (-1, 5) is off the image: nothing, published once.
    moveTo(*w.canvas, QPointF(-0.2, 5));
    // A position of -0.2 has to be rounded down. Cutting off the fraction would give pixel 0, and
    // the grey of the image's edge would be reported.
    QCOMPARE(hover->hex(), std::nullopt);
    QCOMPARE(hover->color(), std::nullopt);
    QCOMPARE(published.count(), 4);
    moveTo(*w.canvas, QPointF(-6, 5));
    QCOMPARE(published.count(), 4);
}

void CanvasFrameTest::hoverIgnoresDrags()
{
    CanvasWindow w(filledShot(QSize(40, 20), QColor("#336699")), QSize(400, 200));
    QVERIFY(w.showActive());
    const QPointF local = w.canvas->viewPoint(QPointF(5, 5));
    // The event has no button of its own but lists the left one as held, which is what makes a
    // move a drag. The hover colour must still be unset afterwards, though the point lies on the
    // image.
    QMouseEvent drag(QEvent::MouseMove, local, w.canvas->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w.canvas, &drag);
    QCOMPARE(w.canvas->hover()->hex(), std::nullopt);
}

void CanvasFrameTest::cursorFollowsTool_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::newRow("text") << Tool::text << Qt::IBeamCursor;
    QTest::newRow("select") << Tool::select << Qt::ArrowCursor;
    QTest::newRow("arrow") << Tool::arrow << Qt::CrossCursor;
    QTest::newRow("pen") << Tool::pen << Qt::CrossCursor;
    QTest::newRow("crop") << Tool::crop << Qt::CrossCursor;
}

void CanvasFrameTest::cursorFollowsTool()
{
    QFETCH(Tool, tool);
    CanvasWindow w(filledShot(QSize(40, 20), Qt::white));
    w.model->setTool(tool);
    // The cursor follows the tool through a queued notification, so it is only up to date once the
    // event loop has run.
    settle();
    QTEST(w.canvas->cursor().shape(), "shape");
}

void CanvasFrameTest::overlayShowsSelectionNodesAndCrop_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("pendingCrop");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("nodes");
    QTest::addColumn<bool>("crop");

    // The last three columns are what the overlay should show. A rectangle gets a box and arrows
    // and steps get nodes, but what appears also depends on the tool: the arrow tool shows an
    // arrow's nodes and nothing for a rectangle.
    QTest::newRow("select: a rectangle gets the box") << Tool::select << "rectangle" << false << true << false << false;
    QTest::newRow("select: an arrow gets its nodes") << Tool::select << "arrow" << false << false << true << false;
    QTest::newRow("arrow tool: the arrow's nodes") << Tool::arrow << "arrow" << false << false << true << false;
    QTest::newRow("text tool: a step's nodes") << Tool::text << "step" << false << false << true << false;
    QTest::newRow("arrow tool: a rectangle gets neither") << Tool::arrow << "rectangle" << false << false << false
                                                          << false;
    QTest::newRow("select: nothing selected") << Tool::select << "none" << false << false << false << false;
    QTest::newRow("crop tool shows the crop") << Tool::crop << "none" << true << false << false << true;
    QTest::newRow("other tools hide a pending crop") << Tool::arrow << "none" << true << false << false << false;
}

void CanvasFrameTest::overlayShowsSelectionNodesAndCrop()
{
    QFETCH(Tool, tool);
    QFETCH(QString, selected);
    QFETCH(bool, pendingCrop);

    // The image has two pixels per point, so the scale differs from 1 and the check of pointScale
    // at the end means something.
    CanvasWindow w(filledShot(QSize(400, 300), Qt::white, 2), QSize(500, 500));
    const Annotation rectangle(AnnotationKind::rectangle, {10, 10}, {60, 40}, Qt::red, 4);
    const Annotation arrow(AnnotationKind::arrow, {100, 100}, {200, 150}, Qt::red, 4);
    const Annotation step(AnnotationKind::step, {300, 200}, {300, 200}, Qt::red, 4);
    for (const Annotation &a : {rectangle, arrow, step})
        w.model->add(a);
    w.model->setTool(tool);
    if (selected != QLatin1String("none"))
        w.model->setSelectedID(selected == QLatin1String("rectangle") ? rectangle.id
                               : selected == QLatin1String("arrow")   ? arrow.id
                                                                      : step.id);
    if (pendingCrop)
        w.model->setCropRect(QRectF(20, 20, 100, 80));

    const Renderer::Overlay overlay = w.canvas->overlay();
    QFETCH(bool, box);
    QFETCH(bool, nodes);
    QFETCH(bool, crop);
    // With nothing selected both IDs are unset and compare equal, so the second half is needed to
    // tell that no box is shown.
    QCOMPARE(overlay.selectedID == w.model->selectedID() && overlay.selectedID, box);
    QCOMPARE(overlay.nodesFor == w.model->selectedID() && overlay.nodesFor, nodes);
    QCOMPARE(overlay.crop.has_value(), crop);
    QVERIFY(!overlay.draft);
    // This is the size of one point in image pixels, for example 2 at a scale of 0.5. With it,
    // handles and lines can keep their size on screen at any zoom.
    QCOMPARE(overlay.pointScale, 1 / w.canvas->viewScale());
}

void CanvasFrameTest::backdrop_data()
{
    QTest::addColumn<bool>("beautify");
    QTest::addColumn<qint64>("gradient");
    QTest::addColumn<bool>("checkerInImage");
    QTest::addColumn<bool>("checkerInMargin");
    QTest::addColumn<bool>("shadow");
    // The gradient column only matters with the frame on. There 0 gives a background that covers
    // the checkerboard, and -1 gives none, so the board shows in the margin as well as through the
    // image.
    QTest::newRow("no frame: checkerboard and shadow") << false << qint64(0) << true << false << true;
    QTest::newRow("frame on a background: neither") << true << qint64(0) << false << false << false;
    QTest::newRow("frame without background: checkerboard") << true << qint64(-1) << true << true << false;
}

void CanvasFrameTest::backdrop()
{
    QFETCH(bool, beautify);
    QFETCH(qint64, gradient);
    // A wholly transparent capture shows whatever lies under the composition.
    CanvasWindow w(filledShot(QSize(40, 40), Qt::transparent), QSize(400, 300));
    w.noInsets();
    BeautifySettings frame;
    frame.enabled = beautify;
    frame.gradient = gradient;
    // The padding is two checkerboard squares of 8 points. The frame's own shadow and border are
    // turned off because they would change the tones at the sampled points.
    frame.padding = 16;
    frame.shadow = false;
    frame.border = false;
    w.model->setBeautify(frame);
    const QImage shown = w.canvas->grab().toImage();
    const int pad = beautify ? 16 : 0;
    // The margin lies outside the image, so the composition's corner has negative image
    // coordinates. Without a frame the padding is 0 and both corners are the same point.
    const QPoint composition = w.canvas->viewPoint(QPointF(-pad, -pad)).toPoint();
    const QPoint image = w.canvas->viewPoint(QPointF(0, 0)).toPoint();

    // The tile starts at the composition's corner: a light 8-point square at its top-left and
    // bottom-right, darker elsewhere.
    const auto checkerAt = [&](QPoint p) {
        return grey(shown, p) == 240 && grey(shown, p + QPoint(8, 0)) == 209 && grey(shown, p + QPoint(8, 8)) == 240;
    };
    // The image's corner is 16 points inside the composition, a full period of the pattern, so the
    // same check fits both corners. The step of one point keeps the samples off the edge itself.
    QTEST(checkerAt(image + QPoint(1, 1)), "checkerInImage");
    QTEST(beautify && checkerAt(composition + QPoint(1, 1)), "checkerInMargin");

    // Below the composition's bottom edge, against the window's own background far away.
    const QPoint below(image.x() + 20, composition.y() + 40 + 2 * pad + 10);
    // A difference of 10 grey levels is asked for, so that a tiny deviation in tone does not count
    // as a shadow.
    QTEST(grey(shown, below) < grey(shown, QPoint(5, 5)) - 10, "shadow");
}

// The card's shadow is kept between frames; a smaller frame casts a smaller one.
void CanvasFrameTest::backdropShadowFollowsTheFrame()
{
    CanvasWindow w(filledShot(QSize(800, 600), Qt::white), QSize(500, 400));
    w.noInsets();
    w.canvas->setInsets(QMarginsF(50, 50, 50, 50));
    // The first grab makes the canvas paint, and keep, the shadow of a frame 400 x 300 in size.
    // The larger insets then leave 300 x 200, where the image fits at a third of its size, about
    // 267 x 200.
    w.canvas->grab();
    w.canvas->setInsets(QMarginsF(50, 50, 150, 150));
    const QImage shown = w.canvas->grab().toImage();
    const QPoint bottomLeft = w.canvas->viewPoint(QPointF(0, 600)).toPoint();
    const QPoint bottomRight = w.canvas->viewPoint(QPointF(800, 600)).toPoint();
    const int background = grey(shown, QPoint(shown.width() - 5, shown.height() - 5));
    // Soft just below and right of the frame, gone beyond its reach.
    QVERIFY(grey(shown, QPoint(bottomLeft.x() + 40, bottomLeft.y() + 12)) < background - 10);
    QVERIFY(grey(shown, QPoint(bottomRight.x() + 8, bottomRight.y() - 40)) < background - 3);
    // These far points tell the two shadows apart. The first frame reached down to 350, and this
    // one ends at 250, so at 310 an old shadow would still darken the background.
    QCOMPARE(grey(shown, QPoint(bottomLeft.x() + 40, bottomLeft.y() + 60)), background);
    QCOMPARE(grey(shown, QPoint(bottomRight.x() + 60, bottomRight.y() - 40)), background);
}

void CanvasFrameTest::crispAtDevicePixelRatio()
{
    // Black and white image pixels in a checkerboard; at 0.5 points per pixel on a display of
    // two device pixels per point, each must land on exactly one device pixel.
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    // 4 pixels at a density of 2 take up 2 points, far less than the window, so the image is shown
    // at its own size and the scale is 0.5.
    CanvasWindow w(CaptureResult{image, 2, std::nullopt}, QSize(200, 200));
    w.noInsets();
    QCOMPARE(w.canvas->viewScale(), 0.5);
    // A frame kept from a display of one device pixel per point is not shown here.
    w.canvas->grab();
    // The canvas is 200 points wide and high, so it fills 400 device pixels each way at a ratio of
    // 2.
    QImage device(400, 400, QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(2);
    device.fill(Qt::transparent);
    w.canvas->render(&device);

    // viewPoint gives points, and pixel() counts device pixels, hence the factor of 2.
    const QPoint origin = (w.canvas->viewPoint(QPointF(0, 0)) * 2).toPoint();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            QCOMPARE(device.pixel(origin + QPoint(x, y)), image.pixel(x, y));
    }
}

// A frame ending halfway into a device pixel: that pixel shows the image's antialiased edge
// over the shadow, not over a sliver of checkerboard.
void CanvasFrameTest::noCheckerboardAlongTheEdge()
{
    // The window is narrower than the image, and with no insets the width sets the scale to 0.73.
    // This puts the right edge in the middle of a device pixel once the ratio of 1.5 is applied.
    CanvasWindow w(filledShot(QSize(100, 60), Qt::black), QSize(73, 100));
    w.noInsets();
    QCOMPARE(w.canvas->viewScale(), 0.73);
    // 73 x 100 points at 1.5 are 109.5 x 150 device pixels, and the width is rounded up so that
    // the half covered column 109 is part of the image.
    QImage device(110, 150, QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(1.5);
    device.fill(Qt::transparent);
    // Without the window's background, which is about as light as the checkerboard.
    w.canvas->render(&device, QPoint(), QRegion(), {});
    // The frame's right edge lies at 73 x 1.5 = 109.5 device pixels.
    QCOMPARE(qGray(device.pixel(108, 75)), 0);
    // Black covers half of this pixel. A checkerboard of 209 or 240 behind it would leave over
    // 100, while the dark shadow keeps it below 40.
    QVERIFY2(qGray(device.pixel(109, 75)) < 40, qPrintable(QString::number(qGray(device.pixel(109, 75)))));
}

void CanvasFrameTest::keptFrameFollowsEveryChange()
{
    // Image and window have the same size, so with no insets the scale is 1 and image coordinates
    // can be used directly as positions in the grab.
    CanvasWindow w(filledShot(QSize(200, 100), Qt::white), QSize(200, 100));
    w.noInsets();
    Annotation block(AnnotationKind::rectangle, {10, 10}, {40, 40}, QColor("#0000FF"), 4);
    block.filled = true;
    w.model->add(block);
    // Each call takes a new grab, so each check makes the canvas paint again. The first one leaves
    // a kept frame behind, which the checks after the move must not show.
    const auto blueAt = [&](QPoint p) { return w.canvas->grab().toImage().pixelColor(p) == QColor("#0000FF"); };
    QVERIFY(blueAt(QPoint(25, 25)));
    // A live drag changes the document without an undo step; the next frame still shows it.
    w.model->updateWithoutUndo([](Document &doc) { doc.annotations.front().offset(QPointF(100, 0)); });
    QVERIFY(!blueAt(QPoint(25, 25)));
    // The block covered 10 to 40 across and now covers 110 to 140. Together the two checks show
    // that the old place was cleared and the new one drawn.
    QVERIFY(blueAt(QPoint(125, 25)));
}

void CanvasFrameTest::bandsDrawWhatTheRendererDraws_data()
{
    QTest::addColumn<bool>("beautify");
    QTest::addColumn<bool>("crop");
    // What happens after the first frame, which later frames draw again only in part.
    QTest::addColumn<QString>("change");
    QTest::newRow("no frame") << false << false << "";
    QTest::newRow("beautify frame") << true << false << "";
    QTest::newRow("beautify frame, crop shading") << true << true << "";
    QTest::newRow("no frame, edits") << false << false << "edits";
    QTest::newRow("beautify frame, edits") << true << false << "edits";
    QTest::newRow("beautify frame, a shape dragged out") << true << false << "draft";
    QTest::newRow("beautify frame, a shape dragged over the image's top edge") << true << false << "draft at the edge";
    // The kept frame's memory is used again for a frame of another size, at another place.
    QTest::newRow("no frame, laid out smaller") << false << false << "smaller";
    QTest::newRow("beautify frame, laid out larger") << true << false << "larger";
}

void CanvasFrameTest::bandsDrawWhatTheRendererDraws()
{
    QFETCH(bool, beautify);
    QFETCH(bool, crop);
    QFETCH(QString, change);
    // Every kind of annotation, many lying across the edges between the bands the canvas
    // draws in, with the nodes of a selected arrow (their dashed guide too) or a crop being
    // chosen.
    QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    // The colour changes across and down the image, so a band drawn at the wrong offset or scale
    // shows up as a difference, which a plain fill would hide.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 1200, y * 255 / 900, 160));
    }
    CanvasWindow w(CaptureResult{image, 1.5, std::nullopt}, QSize(820, 640));
    w.noInsets();
    const QList<AnnotationKind> kinds{AnnotationKind::arrow, AnnotationKind::rectangle, AnnotationKind::ellipse,
                                      AnnotationKind::line,  AnnotationKind::pen,       AnnotationKind::highlighter,
                                      AnnotationKind::text,  AnnotationKind::step,      AnnotationKind::blur};
    // The shapes start on a grid of 6 x 6, and the nine kinds take turns, so each kind comes up
    // four times. As i % 2 alternates and nine is odd, each kind is twice filled and twice not.
    for (int i = 0; i < 36; ++i) {
        const QPointF start(40 + (i % 6) * 190, 30 + (i / 6) * 140);
        Annotation a(kinds[i % kinds.size()], start, start + QPointF(150, 120), QColor("#FF3B30"), 6);
        a.text = QStringLiteral("Texto %1").arg(i);
        a.filled = i % 2;
        a.fontSize = 40;
        // The points form a wave, so a freehand stroke has curves that run in both directions.
        // They are set on all kinds alike, which saves a case for the ones that need them.
        for (int k = 0; k < 20; ++k)
            a.points.append(start + QPointF(k * 7, 50 * std::sin(k / 3.0)));
        w.model->add(a);
    }
    w.model->setTool(crop ? Tool::crop : Tool::select);
    // The first annotation is the arrow from i = 0, the one whose nodes and guide are drawn with
    // the select tool.
    w.model->setSelectedID(w.model->doc().annotations.front().id);
    if (crop)
        w.model->setCropRect(QRectF(130.5, 95.25, 801.5, 603.75));
    BeautifySettings look;
    look.enabled = beautify;
    w.model->setBeautify(look);
    // This first grab gives the canvas a frame to keep. The changes below start from it, and a
    // second grab then replaces the picture to be compared.
    QImage shown = w.canvas->grab().toImage();
    if (change == u"edits") {
        // A move, a restyle under others, a removal and an addition.
        w.model->updateWithoutUndo([](Document &doc) {
            doc.annotations[4].offset(QPointF(37.25, 21.5));
            doc.annotations[2].color = QColor("#34C759");
            doc.annotations.removeAt(10);
        });
        w.model->add(Annotation(AnnotationKind::ellipse, {300, 200}, {520, 330}, QColor("#007AFF"), 9));
        settle();
        shown = w.canvas->grab().toImage();
    } else if (change == u"smaller" || change == u"larger") {
        // The insets are already zero in the larger case, so there it is the resize that makes the
        // frame grow. In the smaller case uneven insets change the frame's size and its place
        // together.
        w.canvas->setInsets(change == u"smaller" ? QMarginsF(30, 20, 50, 40) : QMarginsF(0, 0, 0, 0));
        if (change == u"larger")
            w.canvas->resize(w.canvas->size() + QSize(40, 30));
        settle();
        shown = w.canvas->grab().toImage();
    } else if (change.startsWith(u"draft")) {
        w.model->setTool(Tool::rectangle);
        settle();
        const QPoint from = change == u"draft" ? QPoint(200, 150) : QPoint(300, 20);
        // The button is not released, because the draft exists only while the drag goes on, and
        // the reference below reads it from the overlay.
        QTest::mousePress(w.canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(w.canvas, from + QPoint(130, 110));
        QTest::mouseMove(w.canvas, from + QPoint(220, 150));
        QVERIFY(w.canvas->overlay().draft);
        shown = w.canvas->grab().toImage();
    }

    // imageRect gives the image's place within the composition. Its corner, negated, is the
    // composition's corner in image coordinates, which viewPoint turns into a place on the canvas.
    const QPointF corner = w.canvas->viewPoint(-Renderer::imageRect(w.model->doc(), look).topLeft());
    const QRectF frame(corner, Renderer::compositionSize(w.model->doc(), look) * w.canvas->viewScale());
    QImage reference(w.canvas->size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        // The reference is the whole composition drawn in one pass with the canvas's own scale and
        // overlay, so that only the drawing in parts can make a difference. The block ends the
        // painter before the pixels are read.
        QPainter ctx(&reference);
        ctx.setRenderHint(QPainter::Antialiasing);
        ctx.setRenderHint(QPainter::SmoothPixmapTransform);
        ctx.translate(frame.topLeft());
        ctx.scale(w.canvas->viewScale(), w.canvas->viewScale());
        Renderer::draw(w.model->doc(), w.model->beautify(), w.model->cache(), w.canvas->overlay(), ctx);
    }
    int differing = 0;
    // The outermost pixels are left out. There the frame may cover only part of a pixel, and the
    // canvas has its backdrop behind it while the reference has nothing.
    const QRect inside = frame.toAlignedRect().adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            // Each pixel adds 1 if any channel is off by more than 2, so small rounding
            // differences pass. Counting on to the end lets a failure report how many pixels
            // differ.
            differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                         || std::abs(qBlue(a) - qBlue(b)) > 2;
        }
    }
    QCOMPARE(differing, 0);
}

// A shape being dragged out asks for the area it covers, old and new, not the whole canvas.
void CanvasFrameTest::dragRepaintsOnlyWhatChanged()
{
    CanvasWindow w(filledShot(QSize(800, 600), Qt::white), QSize(800, 600));
    w.noInsets();
    w.model->setTool(Tool::rectangle);
    // The regions come from real paint events, so the window has to be on screen, and settle then
    // lets the first full paint pass before the drag begins.
    QVERIFY(w.showActive());
    settle();
    // Collects the area of each paint event. Returning false lets the event go on to the canvas,
    // so watching does not change what is painted.
    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } spy;
    QTest::mousePress(w.canvas, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(w.canvas, QPoint(150, 140));
    settle();
    // The spy is installed only after the first move has been painted, so it sees nothing but the
    // repaint for the second. It is declared after the window, so it is destroyed first, and Qt
    // drops the filter with it.
    w.canvas->installEventFilter(&spy);
    QTest::mouseMove(w.canvas, QPoint(200, 180));
    // The repaint comes through the event loop some time after the move, so the test waits for it.
    QTRY_VERIFY(!spy.painted.isEmpty());
    const QRect shape(QPoint(100, 100), QPoint(200, 180));
    QVERIFY(spy.painted.boundingRect().contains(shape));
    // The shape is about 100 x 80 on a canvas of 800 x 600. Half the canvas leaves ample room for
    // the line's width and for handles around it, but not for a full repaint.
    QVERIFY(spy.painted.boundingRect().width() < w.canvas->width() / 2);
    QVERIFY(spy.painted.boundingRect().height() < w.canvas->height() / 2);
}

QTEST_MAIN(CanvasFrameTest)
#include "CanvasFrameTest.moc"
