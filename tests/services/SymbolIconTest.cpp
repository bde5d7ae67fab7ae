/*
 * Renders symbols through SymbolIcon and judges the resulting pixels, mostly by alpha, so a symbol
 * that loads but draws the wrong shape still fails. SymbolIcon::tinted takes a size in points and
 * a scale and yields an image of their product, so coordinates in the shape tests are device
 * pixels. Each test renders its own images and shares no state with the others, so their order is
 * free.
 */
#include "services/SymbolIcon.h"

#include <QTest>

#include <cstdlib>

namespace {

int coveredPixels(const QImage &image, const QRect &area = {})
{
    // A default QRect is null, so a call without an area counts the whole image. A given area is
    // not clipped and must lie inside the image, because QImage::pixel has no defined result
    // outside it.
    const QRect inside = area.isNull() ? image.rect() : area;
    int count = 0;
    // QRect::bottom() and right() name the last row and column inside, hence <=. A null image has
    // bottom -1 and counts as 0.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

} // namespace

class SymbolIconTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNameHasAThemeIcon_data();
    void everyNameHasAThemeIcon();
    void unknownNameHasNoIcon();
    void whiteDetailsOfColouredIconsAreCutOut();
    void successIsACheckInACircle();
    void paletteToggleStatesDifferInShape();
    void textRecognitionIsAViewfinder();
};

void SymbolIconTest::everyNameHasAThemeIcon_data()
{
    QTest::addColumn<QString>("symbol");
    for (const QString &name : SymbolIcon::names())
        QTest::newRow(qPrintable(name)) << name;
}

void SymbolIconTest::everyNameHasAThemeIcon()
{
    QFETCH(QString, symbol);
    QVERIFY(!SymbolIcon::icon(symbol).isNull());

    // The template is the brush wherever it covers anything.
    const QImage image = SymbolIcon::tinted(symbol, QSize(18, 18), 2, QColor(255, 0, 0));
    QCOMPARE(image.size(), QSize(36, 36));
    QVERIFY(coveredPixels(image) > 20);
    // Only fully opaque pixels are compared: antialiased edges are partly transparent, and their
    // colour can be rounded when alpha is multiplied in and out.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                QCOMPARE(pixel, qRgb(255, 0, 0));
        }
    }
}

void SymbolIconTest::unknownNameHasNoIcon()
{
    QVERIFY(SymbolIcon::icon(QStringLiteral("no.such.symbol")).isNull());
    QVERIFY(SymbolIcon::tinted(QStringLiteral("no.such.symbol"), QSize(18, 18), 1, Qt::red).isNull());
}

// A green badge with a white tick must not turn into a plain blob.
void SymbolIconTest::whiteDetailsOfColouredIconsAreCutOut()
{
    const QString symbol = QStringLiteral("checkmark.circle.fill");
    const QImage icon = SymbolIcon::icon(symbol).pixmap(QSize(18, 18), 2).toImage();
    const QImage shape = SymbolIcon::tinted(symbol, QSize(18, 18), 2, Qt::red);
    // The icon counts its white tick as covered and the tinted shape must not. With 900 covered
    // pixels in the icon, the shape has to stay below 810.
    QVERIFY(coveredPixels(shape) < coveredPixels(icon) * 0.9);
}

// The success toast's symbol: a round badge with the tick cut out of it, not a checkbox.
void SymbolIconTest::successIsACheckInACircle()
{
    const QImage shape = SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), QSize(18, 18), 2, Qt::red);
    QCOMPARE(shape.size(), QSize(36, 36));
    // These points lie about 20 pixels from the centre, outside a circle that fits the 36-pixel
    // image but inside a square badge.
    for (const QPoint corner : {QPoint(3, 3), QPoint(32, 3), QPoint(3, 32), QPoint(32, 32)})
        QVERIFY2(qAlpha(shape.pixel(corner)) < 16, qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    for (const QPoint rim : {QPoint(18, 3), QPoint(3, 18), QPoint(32, 18), QPoint(18, 32)})
        QVERIFY2(qAlpha(shape.pixel(rim)) > 240, qPrintable(QStringLiteral("rim %1,%2").arg(rim.x()).arg(rim.y())));
    int cut = 0;
    for (int y = 6; y < 30; ++y) {
        for (int x = 6; x < 30; ++x)
            cut += qAlpha(shape.pixel(x, y)) < 64;
    }
    QVERIFY2(cut > 40, qPrintable(QString::number(cut)));
}

// The palette toggle's two states are two drawings, an outline and a solid palette, not one
// drawing in two tints.
void SymbolIconTest::paletteToggleStatesDifferInShape()
{
    const QImage outline = SymbolIcon::tinted(QStringLiteral("paintpalette"), QSize(16, 16), 2, Qt::black);
    const QImage solid = SymbolIcon::tinted(QStringLiteral("paintpalette.fill"), QSize(16, 16), 2, Qt::black);
    int differing = 0;
    for (int y = 0; y < outline.height(); ++y) {
        // Compares alpha alone, so a mere change of tint would count nothing.
        for (int x = 0; x < outline.width(); ++x)
            differing += std::abs(qAlpha(outline.pixel(x, y)) - qAlpha(solid.pixel(x, y))) > 128;
    }
    QVERIFY2(differing > 200, qPrintable(QString::number(differing)));
    // Multiplies before dividing, as 3 / 2 alone is 1 in integers: an outline of 401 pixels asks
    // for more than 601.
    QVERIFY(coveredPixels(solid) > coveredPixels(outline) * 3 / 2);
}

// "Copiar el texto de la imagen": lines of text inside the four corners of a viewfinder, with
// the middle of each side open.
void SymbolIconTest::textRecognitionIsAViewfinder()
{
    const QImage glyph = SymbolIcon::tinted(QStringLiteral("text.viewfinder"), QSize(16, 16), 2, Qt::black);
    QCOMPARE(glyph.size(), QSize(32, 32));
    for (const QRect corner : {QRect(2, 2, 6, 6), QRect(24, 2, 6, 6), QRect(2, 24, 6, 6), QRect(24, 24, 6, 6)})
        QVERIFY2(coveredPixels(glyph, corner) > 6, qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    // Each strip spans pixels 13 to 18 along its side and reaches 5 pixels inward, so a closed
    // frame would leave covered pixels here.
    for (const QRect side : {QRect(13, 0, 6, 5), QRect(0, 13, 5, 6), QRect(27, 13, 5, 6), QRect(13, 27, 6, 5)})
        QCOMPARE(coveredPixels(glyph, side), 0);
    QVERIFY(coveredPixels(glyph, QRect(10, 10, 12, 12)) > 20);
}

QTEST_MAIN(SymbolIconTest)
#include "SymbolIconTest.moc"
