/*
 * Checks what Clipboard::copy() leaves on the application's own clipboard, read back through
 * QMimeData in the same process. An image must be offered as PNG and TIFF, a text must replace it
 * entirely, and an image that cannot be encoded must leave the earlier content alone.
 */
#include "services/Clipboard.h"
#include "services/Exporter.h"

#include <QClipboard>
#include <QColorSpace>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

class ClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void imageAsPngThenTiff()
    {
        QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(200, 30, 60));
        // One blue corner pixel makes a flipped image differ from the original.
        image.setPixel(0, 0, qRgb(0, 0, 255));
        QVERIFY(Clipboard::copy(image, 2.0));

        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->formats(), (QStringList{"image/png", "image/tiff"}));
        QCOMPARE(mime->data("image/png"), *Exporter::pngData(image, 2.0));
        for (const char* format : {"png", "tiff"}) {
            const QImage pasted = QImage::fromData(mime->data(QStringLiteral("image/") + format), format);
            QImage pixels = pasted.convertToFormat(QImage::Format_ARGB32);
            // QImage equality includes the colour space, and only the pixels are under test here.
            pixels.setColorSpace(image.colorSpace());
            QCOMPARE(pixels, image.convertToFormat(QImage::Format_ARGB32));
            // Scale 2 is 144 dpi, and 144 / 0.0254 = 5669.3 dots per metre.
            QCOMPARE(pasted.dotsPerMeterX(), 5669);
        }
    }

    void textReplacesImage()
    {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        Clipboard::copy(image, 1.0);
        Clipboard::copy(QStringLiteral("#1E90FF ñandú"));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(mime->formats(), QStringList{"text/plain"});
        QCOMPARE(mime->text(), QStringLiteral("#1E90FF ñandú"));
    }

    void unencodableImageLeavesClipboard()
    {
        Clipboard::copy(QStringLiteral("antes"));
        QVERIFY(!Clipboard::copy(QImage(), 1.0));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
    }
};

QTEST_MAIN(ClipboardTest)
#include "ClipboardTest.moc"
