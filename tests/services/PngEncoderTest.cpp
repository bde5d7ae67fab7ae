/*
 * Encodes made-up images with PngEncoder and examines the bytes in two independent ways. One takes
 * the file apart by hand: chunksOf() checks the framing and CRCs, colourType() reads the header,
 * and inflated() unpacks the rows with zlib. The other lets Qt's PNG reader decode the file and
 * compares pixels with the source. Both are needed, as a reader may forgive faults in the file,
 * and a well-formed file may still hold wrong pixels.
 */
#include "services/PngEncoder.h"

#include <QColorSpace>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {

constexpr int kDotsPerMetre = 5669;
// Colour types of the PNG header.
constexpr int kRgb = 2;
constexpr int kRgba = 6;

// Flat areas, gradients and noise with varying alpha, so that every row filter gets chosen
// and every byte of a pixel matters.
QImage sampleImage(QSize size, bool opaque)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Seeded from the size, so the same size gives the same noise: 37 x 21 uses 4868.
    QRandomGenerator random(size.width() * 131 + size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Tiles of 13 x 7 pixels cycle through the three kinds: x = 30, y = 8 gives (2 + 1) %
            // 3 = 0, a flat one.
            const int area = (x / 13 + y / 7) % 3;
            const int alpha = opaque ? 255 : int(random.bounded(256));
            const QRgb colour = area == 0 ? qRgb(240, 240, 236)
                : area == 1 ? qRgb(x % 256, y % 256, (x + y) % 256)
                            : qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
            // In a premultiplied format no colour channel may exceed alpha; raw noise would break
            // that and could not be restored from the file.
            row[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
        }
    }
    return image;
}

// Length and CRC are not kept, as chunksOf() has checked them by the time it builds one.
struct Chunk {
    QByteArray type;
    QByteArray data;
};

// The file's chunks, each checked against its CRC; nothing when the file is malformed.
std::optional<QList<Chunk>> chunksOf(const QByteArray& png)
{
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    QList<Chunk> chunks;
    qsizetype at = 8;
    // A chunk has 12 bytes besides its data: 4 of length, 4 of type and 4 of CRC. An IEND chunk is
    // just those 12.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + qsizetype(length) > png.size())
            return std::nullopt;
        // The CRC covers the type and the data but not the length, so the two are cut out
        // together.
        const QByteArray typed = png.mid(at + 4, 4 + length);
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        if (crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())) != crc)
            return std::nullopt;
        chunks.append({typed.left(4), typed.mid(4)});
        at += 12 + length;
    }
    // Stray bytes too few for another chunk end the loop with `at` short of the size, and are
    // caught here.
    if (at != png.size() || chunks.isEmpty() || chunks.last().type != "IEND")
        return std::nullopt;
    return chunks;
}

// The header's data starts with 4 bytes of width, 4 of height and 1 of bit depth, which puts the
// colour type at offset 9. Needs a non-empty list, which chunksOf() ensures.
int colourType(const QList<Chunk>& chunks) { return uchar(chunks.first().data.at(9)); }

// The filtered rows, through zlib's own checks of the stream and its Adler-32.
std::optional<QByteArray> inflated(const QList<Chunk>& chunks, qsizetype expected)
{
    // The IDAT chunks are pieces of a single zlib stream and mean nothing until joined in file
    // order.
    QByteArray stream;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream += chunk.data;
    // One byte to spare shows up a stream that is too long: an RGB image of 1 x 1 expects 4 bytes,
    // and a fifth makes the length differ. Anything longer still overruns the buffer and zlib
    // reports an error.
    QByteArray rows(expected + 1, '\0');
    // Goes in as the buffer's capacity and comes out as the number of bytes unpacked.
    uLongf length = uLongf(rows.size());
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &length, reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size())) != Z_OK
        || qsizetype(length) != expected)
        return std::nullopt;
    rows.resize(expected);
    return rows;
}

// Decoded pixels in the source's format, for an exact comparison.
QImage decoded(const QByteArray& png, QImage::Format format)
{
    QImage image = QImage::fromData(png, "png").convertToFormat(format);
    // QImage's equality counts the colour space, which the reader may set from the file, so it is
    // cleared.
    image.setColorSpace(QColorSpace());
    return image;
}

// Does for an expected image what decoded() does for the actual one. Taken by value, so the
// caller's image keeps its colour space.
QImage withoutColourSpace(QImage image)
{
    image.setColorSpace(QColorSpace());
    return image;
}

} // namespace

class PngEncoderTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opaque");
        // The narrow shapes reach the edges of row filtering: a single row has none above it, a
        // single column no pixel to the left.
        for (const bool opaque : {true, false}) {
            const char* kind = opaque ? "RGB" : "RGBA";
            QTest::addRow("%s 1x1", kind) << QSize(1, 1) << opaque;
            QTest::addRow("%s odd width", kind) << QSize(37, 21) << opaque;
            QTest::addRow("%s one row", kind) << QSize(1001, 1) << opaque;
            QTest::addRow("%s one column", kind) << QSize(1, 301) << opaque;
            QTest::addRow("%s 4K", kind) << QSize(3840, 2160) << opaque;
        }
    }
    void roundTrip()
    {
        QFETCH(QSize, size);
        QFETCH(bool, opaque);
        const QImage image = sampleImage(size, opaque);
        const std::optional<QByteArray> png = PngEncoder::encode(image, kDotsPerMetre);
        QVERIFY(png);
        const std::optional<QList<Chunk>> chunks = chunksOf(*png);
        QVERIFY(chunks);
        QCOMPARE(colourType(*chunks), opaque ? kRgb : kRgba);
        const int bytesPerPixel = opaque ? 3 : 4;
        // Each row carries one filter byte before its pixels: 37 RGB pixels make 112 bytes, and 21
        // such rows 2352.
        QVERIFY(inflated(*chunks, qsizetype(size.height()) * (1 + size.width() * bytesPerPixel)));
        QCOMPARE(decoded(*png, image.format()), image);
    }

    // Every split into bands joins into the same stream of rows: a band boundary falls on
    // every row of the image, alone and in company.
    void bandsJoinOnEveryRow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("RGB") << QSize(23, 17) << true;
        QTest::newRow("RGBA") << QSize(23, 17) << false;
        // Rows of 12 KiB: the window before a band spans several rows.
        QTest::newRow("wide rows") << QSize(4000, 9) << true;
    }
    void bandsJoinOnEveryRow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, opaque);
        const QImage image = sampleImage(size, opaque);
        const qsizetype rowBytes = 1 + size.width() * (opaque ? 3 : 4);
        // As many rows per band as the image has, so a single band; its rows are the reference for
        // the splits below.
        const std::optional<QByteArray> whole = PngEncoder::encode(image, kDotsPerMetre, size.height());
        QVERIFY(whole);
        const std::optional<QByteArray> rows = inflated(*chunksOf(*whole), rowBytes * size.height());
        QVERIFY(rows);
        // With 17 rows and bands of 5, boundaries fall after rows 5, 10 and 15, and the last band
        // has 2 rows.
        for (int bandRows = 1; bandRows < size.height(); ++bandRows) {
            const std::optional<QByteArray> png = PngEncoder::encode(image, kDotsPerMetre, bandRows);
            QVERIFY(png);
            const std::optional<QList<Chunk>> chunks = chunksOf(*png);
            QVERIFY2(chunks, qPrintable(QString::number(bandRows)));
            // Compares the unpacked rows, not the compressed bytes, which may differ with the
            // split. Equal rows also mean that the filter chosen for a row does not depend on
            // where its band starts.
            QCOMPARE(inflated(*chunks, rowBytes * size.height()), rows);
            QCOMPARE(decoded(*png, image.format()), image);
        }
    }

    void oneTransparentPixelKeepsAlpha()
    {
        QImage image = sampleImage(QSize(64, 48), true);
        // The last pixel of the last row, one step short of opaque: a search for transparency that
        // stops early or rounds would miss it. setPixel() stores the value as it is, hence the
        // premultiplying.
        image.setPixel(63, 47, qPremultiply(qRgba(200, 10, 10, 254)));
        const std::optional<QByteArray> png = PngEncoder::encode(image, kDotsPerMetre);
        QVERIFY(png);
        QCOMPARE(colourType(*chunksOf(*png)), kRgba);
        QCOMPARE(decoded(*png, image.format()), image);
    }

    // Formats other than the captures' own go through Qt's conversion, opaque or not.
    void otherFormats_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("type");
        QTest::newRow("RGB32") << QImage::Format_RGB32 << kRgb;
        QTest::newRow("RGB888") << QImage::Format_RGB888 << kRgb;
        // The format has an alpha channel but the pixels are opaque, so the pixels and not the
        // format must decide the colour type.
        QTest::newRow("ARGB32 opaque") << QImage::Format_ARGB32 << kRgb;
        QTest::newRow("RGBA8888 with alpha") << QImage::Format_RGBA8888 << kRgba;
        QTest::newRow("RGBA64 with alpha") << QImage::Format_RGBA64 << kRgba;
    }
    void otherFormats()
    {
        QFETCH(QImage::Format, format);
        QFETCH(int, type);
        // The expected type also picks the sample: RGB asks for an opaque one, RGBA for varying
        // alpha.
        const QImage image = sampleImage(QSize(29, 31), type == kRgb).convertToFormat(format);
        // Bands of 8 rows split the 31 into 8, 8, 8 and 7.
        const std::optional<QByteArray> png = PngEncoder::encode(image, kDotsPerMetre, 8);
        QVERIFY(png);
        QCOMPARE(colourType(*chunksOf(*png)), type);
        // Both sides are brought to ARGB32, a common ground for formats whose bytes cannot be
        // compared directly; 16-bit channels are thus compared at 8 bits.
        QCOMPARE(decoded(*png, QImage::Format_ARGB32), withoutColourSpace(image.convertToFormat(QImage::Format_ARGB32)));
    }

    void nullImageGivesNothing() { QVERIFY(!PngEncoder::encode(QImage(), kDotsPerMetre)); }
};

// QImage needs no GUI application, so this test runs without a display.
QTEST_GUILESS_MAIN(PngEncoderTest)
#include "PngEncoderTest.moc"
