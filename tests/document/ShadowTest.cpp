/*
 * Paints small shapes with shadows into images and compares the result, mostly single pixels just
 * inside and just outside the place where a shadow should end. The simpler tests go through
 * Shadow::draw, which puts the shadow under content painted by a callback. The rounded rectangle
 * test instead compares whole images: Shadow::cast for the full shape against the ShortShadow from
 * castRoundedRect, both stretched and painted. Each test makes its own image or window, so no
 * state passes between them and their order does not matter.
 */
#include "document/Shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QWidget>

namespace {

// The opaque white ground lets the tests compare against qRgb values, whose alpha is 255, and
// makes any spot without shadow read as exactly 255, 255, 255.
QImage white(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The same rectangle serves as the shadow's bounds and as the content. The callback fills through
// the painter it is handed, so nothing here relies on that being the outer one.
void drawBlackSquare(QPainter &painter, const Shadow &shadow, const QRectF &square)
{
    shadow.draw(painter, square, [&](QPainter &p) { p.fillRect(square, Qt::black); });
}

// A child widget that paints a black square with a red shadow 5 below it.
class ShadowedSquare : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawBlackSquare(painter, Shadow{QColor(255, 0, 0), QPointF(0, 5), 0}, QRectF(5, 5, 10, 10));
    }
};

} // namespace

class ShadowTest : public QObject {
    Q_OBJECT
private slots:
    void sharpShadowLiesBelowAtOffset();
    void offsetAndBlurAreInDevicePixels();
    void blurSoftensTheEdge();
    void contentIsDrawnUnchangedOnTop();
    void childWidgetDrawsInItsOwnPlace();
    void roundedRectStretchedAsCast_data();
    void roundedRectStretchedAsCast();
    void notFiniteCastsNothing_data();
    void notFiniteCastsNothing();
};

// The square covers rows 10 to 19 and its shadow, moved down by 5, rows 15 to 24. Only rows 20 to
// 24 show below the square, so row 24 is the last red one and row 25 is white again. With no blur
// both edges are exact.
void ShadowTest::sharpShadowLiesBelowAtOffset()
{
    QImage image = white(40, 40);
    QPainter painter(&image);
    drawBlackSquare(painter, Shadow{QColor(255, 0, 0), QPointF(0, 5), 0}, QRectF(10, 10, 10, 10));
    painter.end();
    QCOMPARE(image.pixel(15, 22), qRgb(255, 0, 0)); // below the square: shadow
    QCOMPARE(image.pixel(15, 24), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(15, 25), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(15, 8), qRgb(255, 255, 255)); // nothing above
    QCOMPARE(image.pixel(22, 15), qRgb(255, 255, 255)); // nothing beside
}

void ShadowTest::offsetAndBlurAreInDevicePixels()
{
    // User space scaled by 4 (a zoomed canvas): an offset of 4 device pixels is one user unit.
    QImage image = white(80, 80);
    QPainter painter(&image);
    painter.scale(4, 4);
    drawBlackSquare(painter, Shadow{QColor(255, 0, 0), QPointF(0, 4), 0}, QRectF(5, 5, 5, 5));
    painter.end();
    // The square ends at user y 10, which is device row 40, so a shadow 4 pixels lower shows in
    // rows 40 to 43. Had the offset been scaled too, it would be 16 pixels and row 44 would still
    // be red.
    QCOMPARE(image.pixel(30, 41), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(30, 43), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(30, 44), qRgb(255, 255, 255));

    // The same on a high-density image: device pixels, not logical ones.
    QImage dense = white(80, 80);
    dense.setDevicePixelRatio(2);
    QPainter densePainter(&dense);
    // At ratio 2 the square from 10 to 20 covers device pixels 20 to 39, so the same rows as in
    // the zoomed case decide the result.
    drawBlackSquare(densePainter, Shadow{QColor(255, 0, 0), QPointF(0, 4), 0}, QRectF(10, 10, 10, 10));
    densePainter.end();
    QCOMPARE(dense.pixel(30, 43), qRgb(255, 0, 0));
    QCOMPARE(dense.pixel(30, 44), qRgb(255, 255, 255));
}

// With no offset the black square hides the shadow under it, so only pixels past its edge at 40
// tell anything. Row 41 must be partly shaded, row 45 lighter, and row 55, 15 pixels past the
// edge, untouched. The first two are checked as ranges and not as exact tones, which leaves the
// shape of the falloff open.
void ShadowTest::blurSoftensTheEdge()
{
    QImage image = white(60, 60);
    QPainter painter(&image);
    drawBlackSquare(painter, Shadow{QColor(0, 0, 0, 255), QPointF(0, 0), 8}, QRectF(20, 20, 20, 20));
    painter.end();
    const int justOutside = qRed(image.pixel(30, 41));
    const int fartherOut = qRed(image.pixel(30, 45));
    QVERIFY(justOutside > 40 && justOutside < 200); // half shade near the edge
    QVERIFY(fartherOut > justOutside);
    QCOMPARE(image.pixel(30, 55), qRgb(255, 255, 255));
}

void ShadowTest::contentIsDrawnUnchangedOnTop()
{
    QImage image = white(40, 40);
    QPainter painter(&image);
    const Shadow shadow{QColor(0, 0, 0, 80), QPointF(0, 2), 4};
    shadow.draw(painter, QRectF(10, 10, 10, 10), [](QPainter &p) { p.fillRect(QRectF(10, 10, 10, 10), Qt::blue); });
    // The drawing must hand the painter back with the transform it came with. This is checked
    // before end(), since a painter that has ended has no transform of its own to report.
    QCOMPARE(painter.transform(), QTransform());
    painter.end();
    QCOMPARE(image.pixel(15, 15), qRgb(0, 0, 255));
}

// A child paints into its window with its offset in the device transform; the shadow and the
// content must not be moved by it a second time.
void ShadowTest::notFiniteCastsNothing_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<qreal>("blur");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<bool>("shadowed");
    const QRectF square(10, 10, 10, 10);
    // In these rows a single value is not finite while the others would give a normal shadow, so a
    // missing shadow can be put down to that value alone.
    QTest::newRow("infinite blur") << QPointF(0, 5) << qInf() << square << false;
    QTest::newRow("infinite offset") << QPointF(0, qInf()) << qreal(0) << square << false;
    QTest::newRow("offset not a number") << QPointF(qQNaN(), 5) << qreal(0) << square << false;
    // Bounds reaching past the device are cut to it, so the shadow is still cast.
    QTest::newRow("infinite bounds") << QPointF(0, 5) << qreal(0) << QRectF(QPointF(-qInf(), 10), QPointF(qInf(), 20))
                                     << true;
}

// The content is still drawn.
void ShadowTest::notFiniteCastsNothing()
{
    QFETCH(QPointF, offset);
    QFETCH(qreal, blur);
    QFETCH(QRectF, bounds);
    QFETCH(bool, shadowed);
    QImage image = white(40, 40);
    QPainter painter(&image);
    const Shadow shadow{QColor(255, 0, 0), offset, blur};
    shadow.draw(painter, bounds, [](QPainter &p) { p.fillRect(QRectF(10, 10, 10, 10), Qt::black); });
    painter.end();
    // The content is checked in the rows without a shadow too: a value that cannot be used may
    // drop the shadow but not what the callback paints.
    QCOMPARE(image.pixel(15, 15), qRgb(0, 0, 0));
    // Row 22 lies below the square, which ends at 20, and inside a shadow moved down by 5, which
    // ends at 25.
    QCOMPARE(image.pixel(15, 22), shadowed ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
}

// The child sits at (30, 20) and its square at (5, 5) in it, so the square covers 35 to 44 across
// and 25 to 34 down in the window, with the shadow showing in rows 35 to 39. If the child's offset
// were added twice, the square would start at (65, 45) and the samples at (40, 30) and (40, 37)
// would miss.
void ShadowTest::childWidgetDrawsInItsOwnPlace()
{
    QWidget window;
    window.resize(80, 80);
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, Qt::white);
    window.setPalette(colors);
    // The palette's white is painted only when the window fills its background, and the white
    // samples below depend on it.
    window.setAutoFillBackground(true);
    auto *child = new ShadowedSquare(&window);
    child->setGeometry(30, 20, 30, 30);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.pixel(40, 30), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(40, 37), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(40, 41), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(50, 40), qRgb(255, 255, 255));
}

// The rows vary what could break the match: sides too short to leave a middle to stretch, edges
// and offsets at fractions of a pixel, square and rounded corners, length in one direction only,
// and no blur at all.
void ShadowTest::roundedRectStretchedAsCast_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<qreal>("blur");
    QTest::newRow("too short to stretch") << QSize(60, 50) << QRectF(15, 12, 30, 24) << 4.0 << QPointF(0, 2) << 8.0;
    QTest::newRow("long, square corners, at fractions of a pixel")
        << QSize(420, 300) << QRectF(30.25, 28.6, 360.4, 240.7) << 0.0 << QPointF(0, 0) << 18.5;
    QTest::newRow("long, rounded, offset down") << QSize(500, 260) << QRectF(40, 30.5, 420.3, 190.2) << 11.5
                                                << QPointF(0, 3.5) << 22.0;
    QTest::newRow("long one way, offset sideways") << QSize(700, 90) << QRectF(20.5, 20.5, 660, 50) << 6.0
                                                   << QPointF(2.25, -1) << 9.0;
    QTest::newRow("sharp") << QSize(300, 200) << QRectF(10.5, 10.5, 280, 180) << 8.0 << QPointF(0, 5) << 0.0;
}

// The short rectangle's shadow, stretched or painted, is pixel for pixel what casting the long
// one paints.
void ShadowTest::roundedRectStretchedAsCast()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, rect);
    QFETCH(qreal, radius);
    QFETCH(QPointF, offset);
    QFETCH(qreal, blur);
    const Shadow shadow{QColor::fromRgbF(0, 0, 0, 0.4), offset, blur};
    QImage cast(size, QImage::Format_ARGB32_Premultiplied);
    cast.fill(Qt::transparent);
    {
        // The painter has its own block so that it has ended before the image is compared.
        QPainter painter(&cast);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect, radius, radius);
        shadow.cast(painter, rect, [&](QPainter &p) { p.fillPath(shape, Qt::black); });
    }
    const ShortShadow made = shadow.castRoundedRect(size, rect, radius);
    QCOMPARE(made.stretched(), cast);
    // Painted straight from the short one, on a display of two device pixels per point.
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    made.draw(painter, QPointF(0, 0));
    painter.end();
    // The ratio goes back to 1, as on the image it is compared with. This changes no pixel, only
    // how the image's size is read.
    painted.setDevicePixelRatio(1);
    QCOMPARE(painted, cast);
}

QTEST_MAIN(ShadowTest)
#include "ShadowTest.moc"
