#include "shell/AppIcon.h"

#include "../services/ReadOnlyFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The contrast ratio of two opaque sRGB colours, from 1:1 to 21:1, as for legible text.
qreal contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class AppIconTest : public QObject
{
    Q_OBJECT

private slots:
    void iconHasTransparentCornersAndTheYellowDot();
    void iconsetGoesIntoAMissingFolder();
    void iconsetIntoAReadOnlyFolderReportsIt();
    void glyphReadsOnDarkAndLightPanels_data();
    void glyphReadsOnDarkAndLightPanels();
};

void AppIconTest::iconHasTransparentCornersAndTheYellowDot()
{
    const QImage icon = AppIcon::render(1024);
    QCOMPARE(icon.size(), QSize(1024, 1024));
    for (const QPoint corner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 1023), QPoint(1023, 1023)})
        QCOMPARE(qAlpha(icon.pixel(corner)), 0);
    // The curve's end E lies at (707.6, 370.7) for this size; the dot over it is drawn last.
    QCOMPARE(QColor(icon.pixel(707, 370)).name(), QStringLiteral("#f5d76e"));
    QCOMPARE(qAlpha(icon.pixel(707, 370)), 255);
    // The board's face is opaque in the middle.
    QCOMPARE(qAlpha(icon.pixel(512, 700)), 255);
    QVERIFY(AppIcon::render(0).isNull());
}

void AppIconTest::iconsetGoesIntoAMissingFolder()
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("a/b/icons.iconset"));
    QString error;
    QVERIFY(AppIcon::writeIconset(folder, &error));
    QVERIFY(error.isEmpty());

    const QList<QPair<QString, int>> expected = {
        {"icon_16x16.png", 16},     {"icon_16x16@2x.png", 32},   {"icon_32x32.png", 32},
        {"icon_32x32@2x.png", 64},  {"icon_128x128.png", 128},   {"icon_128x128@2x.png", 256},
        {"icon_256x256.png", 256},  {"icon_256x256@2x.png", 512}, {"icon_512x512.png", 512},
        {"icon_512x512@2x.png", 1024},
    };
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), expected.size());
    for (const auto &[name, pixels] : expected) {
        QImageReader reader(QDir(folder).filePath(name));
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(pixels, pixels));
    }

    // A second run writes the files again.
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("icon_32x32.png"))));
    QVERIFY(AppIcon::writeIconset(folder));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("icon_32x32.png"))));
}

void AppIconTest::iconsetIntoAReadOnlyFolderReportsIt()
{
    QTemporaryDir temp;
    const ReadOnlyFolder locked(temp.path());
    if (!locked.locked())
        QSKIP("this file system cannot make a folder read-only for this user");
    QString error;
    QVERIFY(!AppIcon::writeIconset(temp.path(), &error));
    QVERIFY2(error.contains(QStringLiteral("icon_16x16.png")), qPrintable(error));
    QVERIFY(QDir(temp.path()).isEmpty());
}

void AppIconTest::glyphReadsOnDarkAndLightPanels_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QColor>("panel");
    for (int pixels : {16, 22, 32}) {
        QTest::addRow("%d dark", pixels) << pixels << QColor(0x1f, 0x1f, 0x1f);
        QTest::addRow("%d light", pixels) << pixels << QColor(0xf0, 0xf0, 0xf0);
    }
}

// The host paints its panel under the glyph; every part of the glyph (each bracket's corner
// and arm ends, the stroke's ends and middle) must stand out from that panel by 3:1 or more
// somewhere across its line, that is within 2 points of it.
void AppIconTest::glyphReadsOnDarkAndLightPanels()
{
    QFETCH(int, pixels);
    QFETCH(QColor, panel);
    const QImage glyph = AppIcon::statusBarImage(pixels);
    QCOMPARE(glyph.size(), QSize(pixels, pixels));
    QImage shown(glyph.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter(&shown).drawImage(0, 0, glyph);

    const QList<QPointF> parts{{2, 2},  {6, 2},  {2, 6},    {16, 2},  {12, 2},       {16, 6},   {2, 16}, {6, 16},
                               {2, 12}, {16, 16}, {12, 16}, {16, 12}, {5.5, 12}, {8.81, 9.19}, {12.5, 6}};
    for (const QPointF part : parts) {
        const QPoint at = (part * pixels / 18.0).toPoint();
        const int across = int(std::ceil(2 * pixels / 18.0));
        qreal best = 1;
        for (int dy = -across; dy <= across; ++dy)
            for (int dx = -across; dx <= across; ++dx)
                if (shown.rect().contains(at + QPoint(dx, dy)))
                    best = std::max(best, contrast(shown.pixelColor(at + QPoint(dx, dy)), panel));
        QVERIFY2(best >= 3, qPrintable(QStringLiteral("(%1,%2): %3:1").arg(part.x()).arg(part.y()).arg(best)));
    }
    // Nothing is filled: the middle of the top edge, between the brackets, stays clear.
    QCOMPARE(qAlpha(glyph.pixel(pixels / 2, 0)), 0);
}

QTEST_GUILESS_MAIN(AppIconTest)
#include "AppIconTest.moc"
