/*
 * Checks when the effect cache reuses a filtered copy and when it makes a new one. Most tests hand
 * the cache a CountingFilter, which stands in for the real filters and records how often it ran
 * and with which scale. The last test uses the cache's own filters and compares the result with
 * direct calls to ImageEffects. What counts as the same image is QImage's identity, shared between
 * copies that have not been detached, and not equal pixels.
 */
#include "document/EffectCache.h"
#include "document/ImageEffects.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The same seed gives the same pixels, so a table and its test can each build the image. Alpha is
// forced to 255 because a premultiplied pixel may not have a colour value above its alpha.
QImage noise(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Counts the filter runs and remembers the pixel scale each one was given.
struct CountingFilter {
    int runs = 0;
    QList<qreal> scales;
    // May be switched after the cache is built, because the filter reads it at the time of the
    // call.
    bool fail = false;

    // The returned function holds a pointer to this object, so the counter must outlive the cache
    // and must not be moved. The tests declare it before the cache for that reason.
    EffectCache::Filter filter()
    {
        return [this](BlurStyle style, const QImage &source, qreal pixelScale) {
            // Counted before the failure check, so failed attempts are included in runs.
            ++runs;
            scales.append(pixelScale);
            if (fail)
                return QImage();
            QImage copy = source.copy();
            // One flat colour per style, so a single pixel tells which style a copy was made for.
            copy.fill(style == BlurStyle::blur ? Qt::blue : Qt::red);
            return copy;
        };
    }
};

} // namespace

class EffectCacheTest : public QObject {
    Q_OBJECT
private slots:
    void eachCopyIsMadeOncePerImage();
    void anotherImageEmptiesBothStyles();
    void pixelScaleCountsOnlyWhenACopyIsMade();
    void failureStoresNothing();
    void filtersUseTheStatedSizes_data();
    void filtersUseTheStatedSizes();
};

void EffectCacheTest::eachCopyIsMadeOncePerImage()
{
    CountingFilter counter;
    EffectCache cache(counter.filter());
    const QImage image = noise(8, 8, 1);
    const auto first = cache.image(BlurStyle::pixelate, image, 1);
    QVERIFY(first);
    const QImage sameImage = image; // a shared copy is the same image
    const auto second = cache.image(BlurStyle::pixelate, sameImage, 1);
    // Equal cache keys mean the very same copy came back, not a second one with equal pixels.
    QCOMPARE(second->cacheKey(), first->cacheKey());
    QCOMPARE(counter.runs, 1);
    QCOMPARE(cache.image(BlurStyle::blur, image, 1)->pixel(0, 0), qRgb(0, 0, 255));
    cache.image(BlurStyle::blur, image, 1);
    QCOMPARE(counter.runs, 2);
}

void EffectCacheTest::anotherImageEmptiesBothStyles()
{
    CountingFilter counter;
    EffectCache cache(counter.filter());
    const QImage image = noise(8, 8, 1);
    const QImage cropped = image.copy(0, 0, 4, 4);
    cache.image(BlurStyle::pixelate, image, 1);
    cache.image(BlurStyle::blur, image, 1);
    QCOMPARE(cache.image(BlurStyle::pixelate, cropped, 1)->size(), QSize(4, 4));
    // Two runs for the first image, one per style, and a third for the crop.
    QCOMPARE(counter.runs, 3);
    // Back to the first image (an undo across the crop): made again, also for the other style.
    QCOMPARE(cache.image(BlurStyle::blur, image, 1)->size(), QSize(8, 8));
    QCOMPARE(counter.runs, 4);
    // Equal pixels are not the same image.
    cache.image(BlurStyle::blur, image.copy(), 1);
    QCOMPARE(counter.runs, 5);
}

void EffectCacheTest::pixelScaleCountsOnlyWhenACopyIsMade()
{
    CountingFilter counter;
    EffectCache cache(counter.filter());
    const QImage image = noise(8, 8, 1);
    const auto first = cache.image(BlurStyle::pixelate, image, 2);
    const auto later = cache.image(BlurStyle::pixelate, image, 0.5);
    QCOMPARE(later->cacheKey(), first->cacheKey());
    // A single entry: the copy made at scale 2 also answers the request at 0.5, and the filter is
    // not asked again.
    QCOMPARE(counter.scales, QList<qreal>{2});
}

void EffectCacheTest::failureStoresNothing()
{
    CountingFilter counter;
    counter.fail = true;
    EffectCache cache(counter.filter());
    const QImage image = noise(8, 8, 1);
    QVERIFY(!cache.image(BlurStyle::blur, image, 1));
    counter.fail = false;
    QVERIFY(cache.image(BlurStyle::blur, image, 1)); // tried again
    // The failed run and the second try. Had the failure been remembered, the count would have
    // stayed at 1.
    QCOMPARE(counter.runs, 2);
    QVERIFY(!cache.image(BlurStyle::blur, QImage(), 1));
}

void EffectCacheTest::filtersUseTheStatedSizes_data()
{
    QTest::addColumn<BlurStyle>("style");
    QTest::addColumn<qreal>("pixelScale");
    QTest::addColumn<QImage>("expected");
    const QImage image = noise(45, 38, 9);
    // The block side is 9 times the scale but at least 6: 0.5 gives 4.5, raised to 6, and 2 gives
    // 18. The blur radius is 12 times the scale in the rows below.
    QTest::newRow("pixelate at 0.5: blocks of 6, not 4.5")
        << BlurStyle::pixelate << qreal(0.5) << ImageEffects::pixelate(image, 6);
    QTest::newRow("pixelate at 2: blocks of 18") << BlurStyle::pixelate << qreal(2) << ImageEffects::pixelate(image, 18);
    QTest::newRow("blur at 1: radius 12") << BlurStyle::blur << qreal(1) << ImageEffects::gaussianBlur(image, 12);
    QTest::newRow("blur at 2: radius 24") << BlurStyle::blur << qreal(2) << ImageEffects::gaussianBlur(image, 24);
}

void EffectCacheTest::filtersUseTheStatedSizes()
{
    QFETCH(BlurStyle, style);
    QFETCH(qreal, pixelScale);
    QFETCH(QImage, expected);
    EffectCache cache;
    // Must repeat the size and seed used in the table, or the expected images belong to another
    // source.
    const auto copy = cache.image(style, noise(45, 38, 9), pixelScale);
    QVERIFY(copy);
    QCOMPARE(copy->size(), QSize(45, 38));
    QCOMPARE(*copy, expected);
}

QTEST_GUILESS_MAIN(EffectCacheTest)
#include "EffectCacheTest.moc"
