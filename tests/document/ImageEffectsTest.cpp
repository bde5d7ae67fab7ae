/*
 * Checks the blur and the pixelation against slow reference versions written for clarity, and
 * against properties that can be worked out by hand. The comparisons with the references are exact
 * to the byte, so the order of passes and the rounding are part of what is tested, not just the
 * look of the result. Most tests run on seeded noise, where a pixel taken from the wrong place
 * nearly always changes the outcome. Results must also be identical with one thread and with all
 * of them. A change to the filters' arithmetic therefore needs the same change in the references.
 */
#include "document/ImageEffects.h"

#include <QColorSpace>
#include <QHash>
#include <QRandomGenerator>
#include <QPainter>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using ImageEffects::Threads;

namespace {

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    // Bit 30 is set in each value, so alpha is at least 64 and otherwise varies. qPremultiply then
    // brings the colours down to at most alpha, as the format demands.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qPremultiply(random.generate() | 0x40000000u));
    return image;
}

// An alpha mask that is mostly empty: a thin diagonal stroke and a dot near one corner.
QImage sparseMask(int width, int height)
{
    QImage mask(width, height, QImage::Format_Alpha8);
    // The memory starts out uninitialised, and the mask has to be truly empty outside the two
    // shapes.
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3.5));
    painter.drawLine(QPointF(width * 0.1, height * 0.8), QPointF(width * 0.7, height * 0.15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    // The dot spans from 6.5 to 1.5 pixels off the right edge, so a blur of it runs into the
    // border, where edge pixels are repeated.
    painter.drawEllipse(QPointF(width - 4, height - 3), 2.5, 2.5);
    return mask;
}

// The blur written as plainly as possible: three boxes across every row, then three down every
// column, each byte of a pixel on its own, edge pixels repeated, each mean rounded to a byte.
QImage referenceBlur(const QImage &source, const std::array<int, 3> &radii)
{
    QImage image = source.format() == QImage::Format_Alpha8 ? source.copy()
                                                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One byte per pixel for an alpha mask, four for colour. The loops below treat these bytes
    // alike, which works because the colours are premultiplied.
    const int bytes = image.depth() / 8;
    // Replaces one row or column by its box mean. The values are first copied to line, since
    // writing in place would feed means already computed into the next sums.
    const auto box = [&](int length, int r, const auto &at) {
        std::vector<uint8_t> line(length);
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        const float inverse = 1.0f / float(2 * r + 1);
        for (int i = 0; i < length; ++i) {
            int sum = 0;
            // Positions outside the line are clamped to its ends. With r = 1 the first pixel sums
            // line[0], line[0] and line[1], so the divisor stays 2r + 1 everywhere.
            for (int k = i - r; k <= i + r; ++k)
                sum += line[std::clamp(k, 0, length - 1)];
            // Adding 0.5 before the cut rounds to the nearest byte. This happens after each box,
            // so running the boxes in another order could change single bytes.
            at(i) = uint8_t(float(sum) * inverse + 0.5f);
        }
    };
    for (int r : radii)
        for (int y = 0; y < image.height(); ++y)
            for (int b = 0; b < bytes; ++b)
                box(image.width(), r, [&](int x) -> uint8_t & { return image.scanLine(y)[x * bytes + b]; });
    // Starts once all three boxes have gone across. Alternating the directions would round at
    // other moments and no longer match byte for byte.
    for (int r : radii)
        for (int x = 0; x < image.width(); ++x)
            for (int b = 0; b < bytes; ++b)
                box(image.height(), r, [&](int y) -> uint8_t & { return image.scanLine(y)[x * bytes + b]; });
    return image;
}

// Pixelation written as plainly as possible: a pixel belongs to the block holding its centre,
// blocks counted from the bottom left corner, and takes the rounded mean of its block.
QImage referencePixelate(const QImage &source, qreal block)
{
    // Means are taken over premultiplied values, so transparent pixels do not tint their block.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Pixel centres lie at +0.5, and y is turned round to count from the bottom. With height 20
    // and blocks of 9, y = 1 gives 18.5 / 9, block row 2, while y = 2 gives 17.5 / 9, block row 1.
    const auto blockOf = [&](int x, int y) {
        return QPoint(int(std::floor((x + 0.5) / block)), int(std::floor((image.height() - y - 0.5) / block)));
    };
    QHash<QPoint, std::array<qint64, 5>> sums; // alpha, red, green, blue, count
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // QHash inserts a zeroed array for a key it has not seen, so a block needs no setup.
            auto &sum = sums[blockOf(x, y)];
            sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p), sum[4] += 1;
        }
    }
    QImage result = image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto &sum = sums[blockOf(x, y)];
            // Adding half the count makes the integer division round to nearest: a sum of 14 over
            // 9 pixels gives (14 + 4) / 9 = 2, and 13 gives 1.
            const auto mean = [&](int c) { return int((sum[c] + sum[4] / 2) / sum[4]); };
            // The sums are complete by now and result is a separate image, so writing does not
            // disturb them. qRgba takes alpha last, though it is stored first.
            result.setPixel(x, y, qRgba(mean(1), mean(2), mean(3), mean(0)));
        }
    }
    return result;
}

} // namespace

class ImageEffectsTest : public QObject {
    Q_OBJECT
private slots:
    void blurOfFlatImageIsUnchanged_data();
    void blurOfFlatImageIsUnchanged();
    void blurFollowsGaussianProfile();
    void blurKeepsSizeFormatAndColourSpace();
    void threadedMatchesSingleThreaded();
    void blurIsThreeBoxesAcrossThenDown_data();
    void blurIsThreeBoxesAcrossThenDown();
    void pixelateGridStartsAtBottomLeft();
    void pixelateEdgeBlocksAreNotDarkened();
    void pixelateFractionalBlock();
    void pixelateIsTheMeanOfEachBlock_data();
    void pixelateIsTheMeanOfEachBlock();
};

void ImageEffectsTest::blurOfFlatImageIsUnchanged_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<qreal>("sigma");
    QTest::newRow("colour, small radius") << QImage::Format_ARGB32_Premultiplied << qreal(1.5);
    QTest::newRow("colour, radius 12") << QImage::Format_ARGB32_Premultiplied << qreal(12);
    // The image is 37 x 23, so most positions under the box fall outside it and repeat an edge
    // pixel.
    QTest::newRow("colour, radius beyond the image") << QImage::Format_ARGB32_Premultiplied << qreal(80);
    QTest::newRow("alpha mask") << QImage::Format_Alpha8 << qreal(12);
    QTest::newRow("RGB32 source") << QImage::Format_RGB32 << qreal(24);
    // Has to end with a usable box size instead of looping or overflowing.
    QTest::newRow("infinite radius") << QImage::Format_ARGB32_Premultiplied << qInf();
}

void ImageEffectsTest::blurOfFlatImageIsUnchanged()
{
    QFETCH(QImage::Format, format);
    QFETCH(qreal, sigma);
    QImage flat(37, 23, format);
    // RGB32 has no alpha channel, so the colour is made opaque there; the other formats also test
    // a partial alpha.
    flat.fill(QColor(200, 90, 30, format == QImage::Format_RGB32 ? 255 : 180));
    // The mean of equal values is that value, so nothing but the format may change. Treating the
    // outside as transparent would show up as faded borders.
    const QImage expected = flat.convertToFormat(
        format == QImage::Format_Alpha8 ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied);
    for (Threads threads : {Threads::one, Threads::all})
        QCOMPARE(ImageEffects::gaussianBlur(flat, sigma, threads), expected);
}

void ImageEffectsTest::blurFollowsGaussianProfile()
{
    // A black-to-white step blurred with sigma 8: one sigma into the white side the value is the
    // normal distribution's 0.841, at the step 0.5, and the far edges keep their colour.
    QImage step(200, 8, QImage::Format_Alpha8);
    for (int y = 0; y < step.height(); ++y)
        for (int x = 0; x < step.width(); ++x)
            step.scanLine(y)[x] = x < 100 ? 0 : 255;
    const QImage blurred = ImageEffects::gaussianBlur(step, 8);
    // Row 4 will do for all rows, as the step is the same in each of them.
    const auto at = [&](int x) { return int(blurred.constScanLine(4)[x]); };
    // 0.841 * 255 is about 214. The centre of pixel 108 lies 8.5 pixels past the step rather than
    // 8, and three boxes only approximate a Gaussian, hence the margin of 5.
    QVERIFY(qAbs(at(100 + 8) - 214) <= 5);
    // Pixel 91 has its centre 8.5 pixels before the step, the mirror image of pixel 108.
    QVERIFY(qAbs(at(100 - 9) - (255 - 214)) <= 5);
    // The step lies between pixels 99 and 100, so the half value is found in their average.
    QVERIFY(qAbs((at(99) + at(100)) / 2 - 128) <= 3);
    // Even at sigma 12 the boxes reach just 11 + 11 + 12 = 34 pixels. The ends are about 100
    // pixels from the step, so they must be exact.
    QCOMPARE(at(0), 0);
    QCOMPARE(at(199), 255);
}

void ImageEffectsTest::blurKeepsSizeFormatAndColourSpace()
{
    QImage image = noise(31, 17);
    // A colour space other than sRGB, so a result that lost its tag and was given a default would
    // be noticed.
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QImage blurred = ImageEffects::gaussianBlur(image, 24);
    QCOMPARE(blurred.size(), image.size());
    QCOMPARE(blurred.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(blurred.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    QCOMPARE(ImageEffects::pixelate(image, 2).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

void ImageEffectsTest::threadedMatchesSingleThreaded()
{
    const QImage image = noise(713, 419); // large enough to be split between threads
    QCOMPARE(ImageEffects::gaussianBlur(image, 12, Threads::all), ImageEffects::gaussianBlur(image, 12, Threads::one));
    QCOMPARE(ImageEffects::pixelate(image, 9, Threads::all), ImageEffects::pixelate(image, 9, Threads::one));
}

void ImageEffectsTest::blurIsThreeBoxesAcrossThenDown_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<qreal>("sigma");
    // The box radii expected for sigma. A box of width w has variance (w * w - 1) / 12 and
    // variances add up, so for sigma 12 the widths 23, 23 and 25 give 140, close to 12 * 12 = 144.
    QTest::addColumn<QList<int>>("radii");
    // Sizes that are not whole strips, a single row, a sparse mask and one large enough to be
    // split between threads.
    QTest::newRow("colour noise, sigma 1.75") << noise(83, 29) << 1.75 << QList<int>{1, 1, 2};
    QTest::newRow("colour noise, sigma 12") << noise(70, 45) << 12.0 << QList<int>{11, 11, 12};
    // With a single row the passes down the columns see the same pixel throughout and must leave
    // it as it is.
    QTest::newRow("colour, one row") << noise(40, 1) << 3.0 << QList<int>{2, 2, 3};
    // A radius of 0 is a box one pixel wide, which must change nothing.
    QTest::newRow("mask noise, sigma 1.25")
        << noise(150, 77).convertToFormat(QImage::Format_Alpha8) << 1.25 << QList<int>{0, 1, 1};
    QTest::newRow("sparse mask, sigma 1.75") << sparseMask(203, 141) << 1.75 << QList<int>{1, 1, 2};
    QTest::newRow("sparse mask, sigma 7") << sparseMask(290, 66) << 7.0 << QList<int>{6, 6, 7};
    QTest::newRow("large sparse mask, sigma 3") << sparseMask(700, 420) << 3.0 << QList<int>{2, 2, 3};
}

void ImageEffectsTest::blurIsThreeBoxesAcrossThenDown()
{
    QFETCH(QImage, image);
    QFETCH(qreal, sigma);
    QFETCH(QList<int>, radii);
    const QImage expected = referenceBlur(image, {radii[0], radii[1], radii[2]});
    // Both settings are held against the reference, so an error they have in common is caught as
    // well.
    for (Threads threads : {Threads::one, Threads::all})
        QCOMPARE(ImageEffects::gaussianBlur(image, sigma, threads), expected);
}

void ImageEffectsTest::pixelateGridStartsAtBottomLeft()
{
    // 20 x 20 with blocks of 9: block rows [0,2), [2,11), [11,20); block columns [0,9), [9,18), [18,20).
    const QImage image = noise(20, 20);
    const QImage blocks = ImageEffects::pixelate(image, 9);
    const QList<QPair<int, int>> spans{{0, 2}, {2, 11}, {11, 20}};
    const QList<QPair<int, int>> columns{{0, 9}, {9, 18}, {18, 20}};
    for (const auto &[top, bottom] : spans) {
        for (const auto &[left, right] : columns) {
            int sum[4] = {};
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const QRgb p = image.pixel(x, y);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                    // All pixels of a block must be equal, so its top left one can stand for the
                    // mean below.
                    QCOMPARE(blocks.pixel(x, y), blocks.pixel(left, top));
                }
            const int n = (bottom - top) * (right - left);
            const QRgb mean = blocks.pixel(left, top);
            // A mean rounded to the nearest whole number is at most 0.5 away from the exact one.
            QVERIFY(qAbs(qRed(mean) - sum[0] / double(n)) <= 0.5);
            QVERIFY(qAbs(qAlpha(mean) - sum[3] / double(n)) <= 0.5);
        }
    }
    // Rows 1 and 2 lie on either side of a block border. Counted from the top, both would fall in
    // the first block and be equal.
    QVERIFY(blocks.pixel(0, 1) != blocks.pixel(0, 2));
    QVERIFY(blocks.pixel(8, 5) != blocks.pixel(9, 5));
}

void ImageEffectsTest::pixelateEdgeBlocksAreNotDarkened()
{
    QImage flat(25, 14, QImage::Format_RGB32);
    flat.fill(QColor(250, 240, 10));
    const QImage blocks = ImageEffects::pixelate(flat, 9);
    QCOMPARE(blocks.size(), flat.size());
    // 25 x 14 leaves a column of blocks 7 wide at the right and a row 5 high at the top. (24, 4)
    // is the last pixel of the block where they meet. Dividing by the full 81 pixels would darken
    // these blocks.
    for (const QPoint p : {QPoint(0, 0), QPoint(24, 0), QPoint(24, 4), QPoint(12, 13), QPoint(24, 13)})
        QCOMPARE(blocks.pixel(p), qRgb(250, 240, 10));
}

void ImageEffectsTest::pixelateFractionalBlock()
{
    // Blocks of 13.5: a pixel joins the block that holds its centre, counted from the bottom.
    const QImage blocks = ImageEffects::pixelate(noise(30, 30), 13.5);
    QCOMPARE(blocks.pixel(12, 29), blocks.pixel(0, 29));
    // The centre of column 13 is at 13.5, exactly on the border, and belongs to the next block;
    // column 12 at 12.5 is still in the first.
    QVERIFY(blocks.pixel(13, 29) != blocks.pixel(12, 29));
    QCOMPARE(blocks.pixel(0, 17), blocks.pixel(0, 29));
    // Counted from the bottom, the centre of row 17 is at 30 - 17.5 = 12.5 and that of row 16 at
    // 13.5, so the border runs between them.
    QVERIFY(blocks.pixel(0, 16) != blocks.pixel(0, 17));
}

void ImageEffectsTest::pixelateIsTheMeanOfEachBlock_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<qreal>("block");
    // 61 = 6 * 9 + 7 and 40 = 4 * 9 + 4, so both directions end in a partial block.
    QTest::newRow("blocks of 9, partial edge blocks") << noise(61, 40) << 9.0;
    QTest::newRow("blocks of 13.5") << noise(70, 33) << 13.5;
    // Each pixel is its own block here, so the result equals the source.
    QTest::newRow("blocks of 1") << noise(9, 7) << 1.0;
    // The whole image falls into one block, and the mean must be divided by its 240 pixels, not by
    // 50 * 50.
    QTest::newRow("one block larger than the image") << noise(20, 12) << 50.0;
    QTest::newRow("large enough to be split between threads") << noise(713, 419) << 9.0;
}

void ImageEffectsTest::pixelateIsTheMeanOfEachBlock()
{
    QFETCH(QImage, image);
    QFETCH(qreal, block);
    const QImage expected = referencePixelate(image, block);
    for (Threads threads : {Threads::one, Threads::all})
        QCOMPARE(ImageEffects::pixelate(image, block, threads), expected);
}

QTEST_GUILESS_MAIN(ImageEffectsTest)
#include "ImageEffectsTest.moc"
