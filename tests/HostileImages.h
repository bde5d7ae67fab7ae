#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

// Image files as a hostile or damaged source hands them over, built in memory.
namespace HostileImages {

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray typeAndData = type + data;
    chunk += typeAndData;
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()), uInt(typeAndData.size()))),
                 crc.data());
    return chunk + crc;
}

// A complete, valid PNG of 16000 x 16000 black pixels in under a megabyte: decoded it takes a
// gigabyte.
inline QByteArray hugeBlackPng()
{
    constexpr quint32 side = 16000;
    QByteArray header(13, '\0');
    qToBigEndian(side, header.data());
    qToBigEndian(side, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB

    // Each row is its filter byte and three bytes a pixel, all zero.
    const QByteArray row(1 + 3 * side, '\0');
    QByteArray pixels(1 << 20, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    stream.next_out = reinterpret_cast<Bytef *>(pixels.data());
    stream.avail_out = uInt(pixels.size());
    for (quint32 y = 0; y < side; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        deflate(&stream, y + 1 == side ? Z_FINISH : Z_NO_FLUSH);
    }
    pixels.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);

    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", pixels)
        + pngChunk("IEND", {});
}

// The first half of a JPEG of noise: the reader makes up the rest in grey.
inline QByteArray truncatedJpeg()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) ^ (y * 3), y * 5, x * y));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return jpeg.left(jpeg.size() / 2);
}

// An MNG signature and nothing of substance: its reader calls this a success and gives an
// empty image.
inline QByteArray corruptMng()
{
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + QByteArray(64, '\0');
}

} // namespace HostileImages
