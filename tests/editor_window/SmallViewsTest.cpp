/*
 * Pins the sizes of three small views and the pixels that two of them draw. A `_data` function
 * fills a table and Qt Test runs the matching test once per row. The drawing tests paint on a
 * transparent image and read single pixels, so alpha separates what was painted from what was left
 * empty.
 */
#include "document/Palette.h"
#include "editor_window/bar/BarDivider.h"
#include "editor_window/bar/BrandMark.h"
#include "editor_window/palette/PaletteRule.h"

#include <QPainter>
#include <QtTest>

namespace {

QImage markImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill the zero-alpha corner checks
    // would read garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BrandMark::paint(painter, side);
    return image;
}

} // namespace

class SmallViewsTest : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void hairlinesAreFaintText();
    void markShape_data();
    void markShape();
    void markIgnoresTheEditorsGradient();
};

void SmallViewsTest::sizes_data()
{
    QTest::addColumn<QWidget *>("view");
    QTest::addColumn<QSize>("size");
    // The row owns nothing: each view is created without a parent and handed as a raw pointer to
    // sizes(), which deletes it.
    QTest::newRow("divider takes 1 + 2 + 2") << static_cast<QWidget *>(new BarDivider) << QSize(5, 26);
    QTest::newRow("rule of a column palette") << static_cast<QWidget *>(new PaletteRule(true)) << QSize(56, 1);
    QTest::newRow("rule of a row palette") << static_cast<QWidget *>(new PaletteRule(false)) << QSize(1, 30);
    QTest::newRow("mark in the bar") << static_cast<QWidget *>(new BrandMark(16)) << QSize(16, 16);
}

void SmallViewsTest::sizes()
{
    QFETCH(QWidget *, view);
    QFETCH(QSize, size);
    // Takes the row's view over, so it is deleted even when a QCOMPARE fails and returns early.
    std::unique_ptr<QWidget> owner(view);
    QCOMPARE(view->size(), size);
    // Equal minimum and maximum mean a layout can neither stretch nor squeeze the view.
    QCOMPARE(view->minimumSize(), size);
    QCOMPARE(view->maximumSize(), size);
}

void SmallViewsTest::hairlinesAreFaintText()
{
    BarDivider divider;
    QPalette palette = divider.palette();
    // A fully opaque text colour leaves the hairline's own 12 % as the alpha: 0.12 * 255 = 30.6,
    // rounded to 31.
    palette.setColor(QPalette::WindowText, Qt::black);
    divider.setPalette(palette);
    QImage image(divider.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    divider.render(&image, {}, {}, QWidget::DrawChildren); // without the window background
    // The line is the middle column; the 2-point margins stay empty.
    QCOMPARE(qAlpha(image.pixel(2, 13)), qRound(0.12 * 255));
    QCOMPARE(qAlpha(image.pixel(0, 13)), 0);
    QCOMPARE(qAlpha(image.pixel(4, 13)), 0);
}

void SmallViewsTest::markShape_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("bar") << 16;
    QTest::newRow("preferences") << 44;
    QTest::newRow("large") << 256;
}

void SmallViewsTest::markShape()
{
    QFETCH(int, side);
    const QImage image = markImage(side);
    // Corners are cut by the 0.28 radius.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(side - 1, side - 1)), 0);
    // The swash passes the curve's midpoint (0.495, 0.5375) in white.
    const QColor middle = image.pixelColor(int(0.495 * side), int(0.5375 * side));
    QVERIFY2(middle.red() > 240 && middle.green() > 240 && middle.blue() > 240, qPrintable(middle.name()));
    // Away from the swash the square shows its gradient, opaque.
    const QColor top = image.pixelColor(int(0.5 * side), int(0.12 * side));
    QCOMPARE(top.alpha(), 255);
    QVERIFY(top != QColor(Qt::white));
}

void SmallViewsTest::markIgnoresTheEditorsGradient()
{
    // The top-left starts at the first gradient's first colour, whatever else is chosen.
    const QImage image = markImage(256);
    const QColor start = Palette::gradients().constFirst().colors.constFirst();
    // With a radius of 0.28 * 256, about 72, the point (40, 40) lies inside the rounded corner.
    // The gradient has already moved on a little there, hence the tolerance of 24 per channel.
    const QColor seen = image.pixelColor(40, 40);
    QVERIFY2(qAbs(seen.red() - start.red()) < 24 && qAbs(seen.green() - start.green()) < 24
                 && qAbs(seen.blue() - start.blue()) < 24,
             qPrintable(seen.name() + " vs " + start.name()));
}

QTEST_MAIN(SmallViewsTest)
#include "SmallViewsTest.moc"
