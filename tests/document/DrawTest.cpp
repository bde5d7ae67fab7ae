/*
 * Checks the drawing helpers by painting on small transparent images and reading the pixels back,
 * and checks the font helpers by the face Qt really picks. The painter tests also require that a
 * helper leaves the painter's state as it found it, since callers go on drawing with the same
 * painter. The font tests depend on the test fonts being loaded in initTestCase, which Qt Test
 * runs before any table is filled. The author test ties the shown website to the link behind it.
 */
#include "TestFonts.h"

#include "document/Author.h"
#include "document/Draw.h"

#include <QFontInfo>
#include <QTest>

namespace {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, which coverage would count as painted area.
    image.fill(Qt::transparent);
    return image;
}

// Covered area in pixels: the sum of alpha over the image.
qreal coverage(const QImage &image)
{
    // A pixel half covered by an antialiased edge adds about 0.5, so the sum approximates the true
    // area of a shape.
    qreal sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

} // namespace

class DrawTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void imageIsUpright();
    void pillRadius_data();
    void pillRadius();
    void deviceScale_data();
    void deviceScale();
    void fonts_data();
    void fonts();
    void author();
};

void DrawTest::initTestCase()
{
    // fonts_data already builds its fonts through Draw, so the faces have to be there before the
    // first table is made.
    QVERIFY(loadTestFonts());
}

void DrawTest::imageIsUpright()
{
    // Four different colours, so a flip or a quarter turn in either direction moves at least one
    // of them to a wrong corner.
    QImage source(2, 2, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 255, 0));
    source.setPixel(0, 1, qRgb(0, 0, 255));
    source.setPixel(1, 1, qRgb(255, 255, 255));

    QImage target = canvas(200, 100);
    QPainter painter(&target);
    // The clip leaves the target rectangle whole; it is there to see whether Draw::image restores
    // a clip it did not set.
    painter.setClipRect(QRect(0, 0, 150, 90));
    const QTransform transform = painter.transform();
    const QRegion clip = painter.clipRegion();
    Draw::image(source, QRectF(10, 20, 100, 50), painter);
    QCOMPARE(painter.transform(), transform);
    QCOMPARE(painter.clipRegion(), clip);
    // Painting has to be finished before the pixels are read.
    painter.end();

    // Top row from y = 20, bottom row up to y = 69, left stays left.
    QCOMPARE(target.pixel(10, 20), qRgb(255, 0, 0));
    QCOMPARE(target.pixel(109, 20), qRgb(0, 255, 0));
    QCOMPARE(target.pixel(10, 69), qRgb(0, 0, 255));
    QCOMPARE(target.pixel(109, 69), qRgb(255, 255, 255));
    // The rectangle covers x 10 to 109 and y 20 to 69. These four pixels lie one step outside, one
    // per side, and must stay untouched.
    QCOMPARE(qAlpha(target.pixel(60, 19)), 0);
    QCOMPARE(qAlpha(target.pixel(60, 70)), 0);
    QCOMPARE(qAlpha(target.pixel(9, 40)), 0);
    QCOMPARE(qAlpha(target.pixel(110, 40)), 0);
}

void DrawTest::pillRadius_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("radius");
    QTest::newRow("16 high: capsule of radius 8") << QRectF(4, 4, 40, 16) << 8.0;
    QTest::newRow("24 high: capsule of radius 12") << QRectF(4, 4, 40, 24) << 12.0;
    // Half the height would be 20, but the radius stops at 12. The expected area is 1600 - 0.858 *
    // 144 = 1476; a radius of 20 would leave about 1257.
    QTest::newRow("40 high: corners of radius 12") << QRectF(4, 4, 40, 40) << 12.0;
}

void DrawTest::pillRadius()
{
    QFETCH(QRectF, rect);
    QFETCH(qreal, radius);
    QImage target = canvas(60, 60);
    QPainter painter(&target);
    // Smooth edges need the antialiasing hint, so the helper may turn it on but has to put the old
    // setting back.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    Draw::pill(rect, Qt::black, painter);
    QCOMPARE(painter.testRenderHint(QPainter::Antialiasing), antialiased);
    painter.end();

    // Each corner cuts (4 - pi) r^2 / 4 out of the rectangle; a wrong radius is off by dozens.
    const qreal expected = rect.width() * rect.height() - (4 - M_PI) * radius * radius;
    QVERIFY2(qAbs(coverage(target) - expected) < 4, qPrintable(QString::number(coverage(target))));
}

void DrawTest::deviceScale_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("identity") << QTransform() << 1.0 << 1.0;
    QTest::newRow("scaled by 2") << QTransform::fromScale(2, 2) << 1.0 << 2.0;
    // The result has a lower bound of 0.01, so code dividing by it does not meet values close to
    // zero.
    QTest::newRow("scaled by 0.001") << QTransform::fromScale(0.001, 0.001) << 1.0 << 0.01;
    // After a quarter turn the diagonal entries of the matrix are 0, so reading the scale from m11
    // would fail here.
    QTest::newRow("rotated and scaled by 3") << QTransform().rotate(90).scale(3, 3) << 1.0 << 3.0;
    QTest::newRow("translated") << QTransform::fromTranslate(40, -7) << 1.0 << 1.0;
    // The transform and the ratio of the image multiply: 1.5 * 2 = 3.
    QTest::newRow("device pixel ratio 2, scaled by 1.5") << QTransform::fromScale(1.5, 1.5) << 2.0 << 3.0;
}

void DrawTest::deviceScale()
{
    QFETCH(QTransform, transform);
    QFETCH(qreal, devicePixelRatio);
    QFETCH(qreal, expected);
    QImage target = canvas(8, 8);
    target.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&target);
    painter.setTransform(transform);
    QVERIFY(qFuzzyCompare(Draw::deviceScale(painter), expected));
}

void DrawTest::fonts_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("handwritten") << Draw::handwrittenFont(20) << "Comic Neue" << int(QFont::Bold) << 20;
    // Pixel sizes are whole numbers, and 34.56 must round to 35 rather than be cut to 34.
    QTest::newRow("handwritten, fractional size") << Draw::handwrittenFont(34.56) << "Comic Neue"
                                                  << int(QFont::Bold) << 35;
    QTest::newRow("rounded bold") << Draw::roundedFont(32, QFont::Bold) << "Quicksand" << int(QFont::Bold) << 32;
    QTest::newRow("rounded semibold") << Draw::roundedFont(13, QFont::DemiBold) << "Quicksand"
                                      << int(QFont::DemiBold) << 13;
    // 0.2 would round to 0, which QFont refuses as a pixel size, so the result is raised to 1.
    QTest::newRow("rounded, tiny size") << Draw::roundedFont(0.2, QFont::Normal) << "Quicksand"
                                        << int(QFont::Normal) << 1;
    // Sizes past what a whole pixel count holds are clamped before the cast.
    QTest::newRow("handwritten, no size") << Draw::handwrittenFont(qQNaN()) << "Comic Neue" << int(QFont::Bold) << 1;
    QTest::newRow("rounded, infinite size") << Draw::roundedFont(qInf(), QFont::Bold) << "Quicksand"
                                            << int(QFont::Bold) << 32767;
    // 2^31 is one more than the largest 32-bit int.
    QTest::newRow("rounded, size of 2^31") << Draw::roundedFont(2147483648.0, QFont::Bold) << "Quicksand"
                                           << int(QFont::Bold) << 32767;
}

void DrawTest::fonts()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(int, pixelSize);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.weight(), weight);
    QCOMPARE(font.pixelSize(), pixelSize);
    // The face actually used is the one asked for, not a fallback.
    QCOMPARE(QFontInfo(font).family(), family);
}

void DrawTest::author()
{
    QVERIFY(!Author::credit().isEmpty());
    // Without a colon the text can hold neither a scheme nor a port.
    QVERIFY(!Author::website().contains(u':'));
    QVERIFY(Author::url().isValid());
    QCOMPARE(Author::url().scheme(), "https");
    // QUrl returns the host in lower case and without a path, so website() must be a bare
    // lower-case host name.
    QCOMPARE(Author::url().host(), Author::website());
}

// Fonts need a QGuiApplication, so the guiless main used by other tests would not do here.
QTEST_MAIN(DrawTest)
#include "DrawTest.moc"
