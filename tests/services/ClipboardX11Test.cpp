#include "services/Clipboard.h"
#include "services/Exporter.h"

#include <QEventLoop>
#include <QProcess>
#include <QtTest>

namespace {

// Reads the clipboard the way another program does. Our process serves the selection, so the
// event loop must keep running while xclip waits for the answer.
QByteArray xclip(const QString& target)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return process.readAllStandardOutput();
}

} // namespace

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
