/*
 * Checks that the copied image and text arrive intact when read through the xclip helper instead
 * of Qt's own clipboard object. Each test copies first, then asks for a target by name and
 * compares the bytes or pixels.
 */
#include "services/Clipboard.h"
#include "services/Exporter.h"
#include "Xclip.h"

#include <QtTest>

class ClipboardX11Test : public QObject
{
    Q_OBJECT

private slots:
    void otherProgramsReadImage()
    {
        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(10, 120, 240));
        Clipboard::copy(image, 1.5);

        const QList<QByteArray> targets = xclip("TARGETS").split('\n');
        const qsizetype png = targets.indexOf("image/png");
        const qsizetype tiff = targets.indexOf("image/tiff");
        // indexOf() gives -1 for a missing target, so tiff > png with png >= 0 proves that both
        // are offered, PNG first.
        QVERIFY2(png >= 0 && tiff > png, targets.join(' ').constData());
        QCOMPARE(xclip("image/png"), *Exporter::pngData(image, 1.5));
        const QImage pasted = QImage::fromData(xclip("image/tiff"), "tiff");
        QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    }

    void otherProgramsReadText()
    {
        Clipboard::copy(QStringLiteral("Texto reconocido: ñandú"));
        QCOMPARE(QString::fromUtf8(xclip("UTF8_STRING")), QStringLiteral("Texto reconocido: ñandú"));
    }
};

QTEST_MAIN(ClipboardX11Test)
#include "ClipboardX11Test.moc"
