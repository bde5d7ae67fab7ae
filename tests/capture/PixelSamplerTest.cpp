/*
 * Checks that PixelSampler reads a single pixel as an opaque sRGB colour, whatever the image's
 * alpha format or colour space, and gives nothing for a point outside the image. The tests build
 * tiny images in memory, so each expected value can be worked out by hand.
 */
#include "capture/PixelSampler.h"

#include <QColorSpace>
#include <QTest>

class PixelSamplerTest : public QObject {
    Q_OBJECT

private slots:
    void readsOnePixel_data();
    void readsOnePixel();
    void nothingOutsideTheImage_data();
    void nothingOutsideTheImage();
    void convertsToSrgb();
};

void PixelSamplerTest::readsOnePixel_data()
{
    QTest::addColumn<QImage::Format>("format");
    // The raw 32-bit word as it lies in the image, 0xAARRGGBB.
    QTest::addColumn<uint>("stored");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("opaque") << QImage::Format_ARGB32 << 0xff6e56f8u << QColor(0x6e, 0x56, 0xf8);
    QTest::newRow("no alpha channel") << QImage::Format_RGB32 << 0xff123456u << QColor(0x12, 0x34, 0x56);
    QTest::newRow("transparent reads black") << QImage::Format_ARGB32 << 0x00ffffffu << QColor(0, 0, 0);
    // Alpha counts as laid over black: 255 * 128 / 255 = 128, or 0x80. The premultiplied row below
    // already stores 0x80, and multiplying it again would give 0x40.
    QTest::newRow("half red, straight alpha") << QImage::Format_ARGB32 << 0x80ff0000u << QColor(0x80, 0, 0);
    QTest::newRow("half red, premultiplied") << QImage::Format_ARGB32_Premultiplied << 0x80800000u
                                             << QColor(0x80, 0, 0);
}

void PixelSamplerTest::readsOnePixel()
{
    QFETCH(QImage::Format, format);
    QFETCH(uint, stored);
    QFETCH(QColor, expected);

    // (2, 1) is the last pixel of a 3 by 2 image. Swapped coordinates would ask for row 2, which
    // does not exist, and return nothing.
    QImage image(3, 2, format);
    image.fill(Qt::white);
    // Raw store: setPixel() would premultiply for us and hide what the sampler does.
    reinterpret_cast<QRgb *>(image.scanLine(1))[2] = stored;

    const std::optional<QColor> color = PixelSampler::color(image, 2, 1);
    QVERIFY(color);
    // rgba() includes alpha, so the sampler must also return 255 for the transparent and
    // half-transparent rows.
    QCOMPARE(color->rgba(), expected.rgba());
    QCOMPARE(PixelSampler::color(image, 0, 0)->rgba(), QColor(Qt::white).rgba());
}

void PixelSamplerTest::nothingOutsideTheImage_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Valid positions are x 0 to 3 and y 0 to 2. Each row puts one coordinate just outside and
    // keeps the other at 0, so each bound is tested by itself.
    QTest::newRow("x equal to the width") << 4 << 0;
    QTest::newRow("y equal to the height") << 0 << 3;
    QTest::newRow("negative x") << -1 << 0;
    QTest::newRow("negative y") << 0 << -1;
}

void PixelSamplerTest::nothingOutsideTheImage()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QVERIFY(!PixelSampler::color(image, x, y));
    // A null image has no size, so even (0, 0) lies outside it.
    QVERIFY(!PixelSampler::color(QImage(), 0, 0));
}

void PixelSamplerTest::convertsToSrgb()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(QColor(200, 120, 40));
    image.convertToColorSpace(QColorSpace::DisplayP3);
    // Makes sure the conversion changed the stored numbers. Otherwise a sampler that ignores the
    // colour space would pass too.
    QVERIFY(image.pixelColor(0, 0) != QColor(200, 120, 40));

    const QColor color = *PixelSampler::color(image, 0, 0);
    // One step of slack, as the colour is rounded to 8 bits on the way to Display P3 and again on
    // the way back.
    QVERIFY(qAbs(color.red() - 200) <= 1);
    QVERIFY(qAbs(color.green() - 120) <= 1);
    QVERIFY(qAbs(color.blue() - 40) <= 1);
    QCOMPARE(color.alpha(), 255);
}

// QImage and QColor work without a QGuiApplication, so this test needs no display.
QTEST_GUILESS_MAIN(PixelSamplerTest)
#include "PixelSamplerTest.moc"
