#include "shell/AppIcon.h"

#include "../services/ReadOnlyFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

class AppIconTest : public QObject
{
    Q_OBJECT

private slots:
    void iconHasTransparentCornersAndTheYellowDot();
    void iconsetGoesIntoAMissingFolder();
    void iconsetIntoAReadOnlyFolderReportsIt();
    void glyphIsOneColourAndDrawn_data();
    void glyphIsOneColourAndDrawn();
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

void AppIconTest::glyphIsOneColourAndDrawn_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QColor>("color");
    QTest::newRow("18 dark") << 18 << QColor(0x20, 0x20, 0x20);
    QTest::newRow("22 light") << 22 << QColor(0xf0, 0xf0, 0xf0);
    QTest::newRow("36 red") << 36 << QColor(0xc0, 0x10, 0x10);
}

void AppIconTest::glyphIsOneColourAndDrawn()
{
    QFETCH(int, pixels);
    QFETCH(QColor, color);
    const QImage glyph = AppIcon::statusBarImage(pixels, color);
    QCOMPARE(glyph.size(), QSize(pixels, pixels));
    int opaque = 0;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            // Stored premultiplied: every channel is the colour's, scaled by the coverage.
            const auto near = [alpha](int channel, int wanted) { return qAbs(channel - wanted * alpha / 255) <= 2; };
            QVERIFY2(near(qRed(pixel), color.red()) && near(qGreen(pixel), color.green()) &&
                         near(qBlue(pixel), color.blue()),
                     qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
            opaque += alpha >= 128;
        }
    }
    QVERIFY(opaque > pixels);
    // Nothing is filled: the middle of the top edge, between the brackets, stays clear.
    QCOMPARE(qAlpha(glyph.pixel(pixels / 2, 0)), 0);
}

QTEST_GUILESS_MAIN(AppIconTest)
#include "AppIconTest.moc"
