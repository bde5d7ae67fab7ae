/*
 * Checks ImageFile, both its direct read and its queued readLater, with small files made on the
 * spot, a HEIC fixture and deliberately broken data. Pictures are encoded by Qt and then patched
 * byte by byte where a case needs a resolution field that Qt would not write. The test's write
 * helper puts the bytes into a temporary folder shared by all tests and returns the URL to read.
 * The readLater tests need the event loop to turn before an answer can arrive.
 */
#include "../HostileImages.h"
#include "platform/image/ImageFile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray encoded(const char *format, std::optional<qreal> dpi)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (dpi) {
        // Qt stores dots per metre as whole numbers: 144 / 0.0254 = 5669.3 becomes 5669, which
        // reads back as 143.99 dpi. The comparison in the test therefore allows 0.1.
        image.setDotsPerMeterX(qRound(*dpi / 0.0254));
        image.setDotsPerMeterY(qRound(*dpi / 0.0254));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The CRC-32 of a PNG chunk, over its type and data.
quint32 chunkCrc(const QByteArray &typeAndData)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : typeAndData) {
        // char may be signed; without the cast a byte from 0x80 up would be sign-extended and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// The PNG with its pHYs chunk dropped, or its unit set to "unknown".
QByteArray pngWithPhys(const QByteArray &png, bool keep, char unit = 1)
{
    // The first 8 bytes are the PNG signature; the chunks follow it.
    QByteArray out = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        // A chunk has 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the
        // checksum. A pHYs chunk with 9 data bytes is thus 21 long.
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at) + 12;
        QByteArray chunk = png.mid(at, length);
        if (chunk.mid(4, 4) == "pHYs") {
            // The data begins at offset 8 and holds two 4-byte densities before the unit, which
            // puts the unit at offset 16.
            chunk[8 + 8] = unit;
            // The checksum covers the 4 type bytes and 9 data bytes and sits right after them, at
            // offset 17. Left stale, it could make the decoder drop the chunk, and the row would
            // no longer test the unit.
            qToBigEndian(chunkCrc(chunk.mid(4, 4 + 9)), chunk.data() + 8 + 9);
            if (!keep)
                chunk.clear();
        }
        out += chunk;
        at += length;
    }
    return out;
}

// The JPEG with the JFIF density unit replaced: 0 none, 1 per inch, 2 per centimetre.
QByteArray jpegWithUnit(QByteArray jpeg, char unit)
{
    // Offset 13 follows the start marker (2), the APP0 marker (2), its length (2), the JFIF name
    // with its zero (5) and the version (2). This needs APP0 to be the first segment.
    jpeg[13] = unit;
    return jpeg;
}

} // namespace

class ImageFileTest : public QObject {
    Q_OBJECT

private slots:
    void resolutionComesFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<qreal>>("dpi");
        const QByteArray png144 = encoded("png", 144);
        QTest::newRow("PNG at 144 dpi") << png144 << std::optional<qreal>(144);
        QTest::newRow("PNG at 72 dpi") << encoded("png", 72) << std::optional<qreal>(72);
        QTest::newRow("PNG without pHYs") << pngWithPhys(png144, false) << std::optional<qreal>();
        QTest::newRow("PNG pHYs of unknown unit") << pngWithPhys(png144, true, 0) << std::optional<qreal>();
        // The patched rows keep the stored number 300 and change its unit alone: per centimetre it
        // means 300 x 2.54 = 762 dpi, and without a unit it gives no resolution.
        const QByteArray jpeg300 = encoded("jpeg", 300);
        QTest::newRow("JPEG at 300 dpi") << jpeg300 << std::optional<qreal>(300);
        // 300 dots per centimetre, as the file says.
        QTest::newRow("JPEG per centimetre") << jpegWithUnit(jpeg300, 2) << std::optional<qreal>(762);
        QTest::newRow("JPEG of no unit") << jpegWithUnit(jpeg300, 0) << std::optional<qreal>();
    }
    void resolutionComesFromTheFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<qreal>, dpi);
        const std::optional<ImageFile::Picture> picture = ImageFile::read(write(bytes));
        QVERIFY(picture);
        QCOMPARE(picture->image.size(), QSize(40, 20));
        // Comparing presence first makes the dereference below valid whenever a value is expected.
        QCOMPARE(picture->dotsPerInch.has_value(), dpi.has_value());
        if (dpi)
            QVERIFY2(qAbs(*picture->dotsPerInch - *dpi) < 0.1, qPrintable(QString::number(*picture->dotsPerInch)));
    }

    void heicIsDecoded()
    {
        const std::optional<ImageFile::Picture> picture = ImageFile::read(QUrl::fromLocalFile(QStringLiteral(HEIC_FIXTURE)));
        QVERIFY(picture);
        QCOMPARE(picture->image.size(), QSize(48, 32));
        QVERIFY(!picture->dotsPerInch);
        // Left half red, right half blue, within what the lossy codec changes.
        const QColor left = picture->image.pixelColor(8, 16);
        // Both samples lie 16 px from the seam at column 24, where the codec would mix the two
        // colours.
        const QColor right = picture->image.pixelColor(40, 16);
        QVERIFY2(left.red() > 180 && left.blue() < 80, qPrintable(left.name()));
        QVERIFY2(right.blue() > 180 && right.red() < 80, qPrintable(right.name()));
    }

    void unreadableFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QFile heic(QStringLiteral(HEIC_FIXTURE));
        heic.open(QIODevice::ReadOnly);
        const QByteArray whole = heic.readAll();
        QTest::newRow("garbage") << QByteArray("not an image at all");
        // 60 bytes cover the signature and the 25-byte header chunk, so the size can be read
        // although the picture is incomplete.
        QTest::newRow("truncated PNG") << encoded("png", 72).left(60);
        QTest::newRow("truncated HEIC") << whole.left(whole.size() / 2);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated JPEG") << HostileImages::truncatedJpeg();
        QTest::newRow("corrupt MNG") << HostileImages::corruptMng();
        // At 4 bytes a pixel this would take 1,024,000,000 bytes once decoded.
        QTest::newRow("16000 x 16000 PNG") << HostileImages::hugeBlackPng();
    }
    void unreadableFilesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!ImageFile::read(write(bytes)));
    }

    void notRegularFilesGiveNothing()
    {
        QVERIFY(!ImageFile::read(QUrl::fromLocalFile(m_folder.filePath("missing.png"))));
        QVERIFY(!ImageFile::read(QUrl::fromLocalFile(m_folder.path())));
        // This device has no end, so reading until the end would not return.
        QVERIFY(!ImageFile::read(QUrl::fromLocalFile(QStringLiteral("/dev/zero"))));
        // Opening a pipe for reading normally blocks until a writer appears, and there is none, so
        // the file type must be found out before that.
        QVERIFY(::mkfifo(QFile::encodeName(m_folder.filePath("pipe")).constData(), 0600) == 0);
        QVERIFY(!ImageFile::read(QUrl::fromLocalFile(m_folder.filePath("pipe"))));
    }

    // Answers come on the GUI thread in the order asked for, each with its files in order.
    void laterReadsAnswerInOrder()
    {
        const QUrl good = write(encoded("png", 72));
        const QUrl bad = write(HostileImages::truncatedJpeg());
        QList<QList<bool>> answers;
        ImageFile::readLater({good, bad}, this, [&answers](const QList<std::optional<ImageFile::Picture>> &pictures) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            answers.append(QList<bool>{pictures.at(0).has_value(), pictures.at(1).has_value()});
        });
        // This request has fewer files than the first and must still be answered second.
        ImageFile::readLater({bad}, this, [&answers](const QList<std::optional<ImageFile::Picture>> &pictures) {
            answers.append(QList<bool>{pictures.at(0).has_value()});
        });
        // Control has not returned to the event loop yet, so no answer may have been delivered,
        // not even for a failed file.
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers.size(), 2);
        // The unreadable file keeps its place in the list as an empty entry. The extra parentheses
        // keep the commas from splitting the macro's arguments.
        QCOMPARE(answers, (QList<QList<bool>>{{true, false}, {false}}));
    }

    // A request whose asker has gone is answered to nobody.
    void laterReadOutlivesItsAsker()
    {
        bool answered = false;
        auto asker = std::make_unique<QObject>();
        ImageFile::readLater({write(encoded("png", 72))}, asker.get(),
                             [&answered](const QList<std::optional<ImageFile::Picture>> &) { answered = true; });
        // The asker goes before the event loop turns, so its answer cannot have been delivered
        // yet.
        asker.reset();
        // Answers come in order, so once this second one arrives the first has had its turn, and
        // no fixed delay is needed.
        bool later = false;
        ImageFile::readLater({write(encoded("png", 72))}, this,
                             [&later](const QList<std::optional<ImageFile::Picture>> &) { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(!answered);
    }

private:
    QUrl write(const QByteArray &bytes)
    {
        // The counter gives a fresh name per call, so two files of one request do not overwrite
        // each other. The name has no extension, so the format has to be found from the contents.
        const QString path = m_folder.filePath(QString::number(m_files++));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("could not write %s", qPrintable(path));
        return QUrl::fromLocalFile(path);
    }

    // Removed with its contents, the pipe included, when the test object is destroyed.
    QTemporaryDir m_folder;
    int m_files = 0;
};

// Runs with a QCoreApplication, which needs no display but still provides the event loop for
// readLater. Code that needs a GUI application, such as QPixmap, cannot be used here.
QTEST_GUILESS_MAIN(ImageFileTest)
#include "ImageFileTest.moc"
