#include "platform/image/FileResolution.h"

#include <QtEndian>

namespace FileResolution {

namespace {

constexpr qreal inchesPerMetre = 39.3700787;
constexpr qreal centimetresPerInch = 2.54;

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

// The pHYs chunk, which stands before the image data, in pixels per metre.
std::optional<qreal> pngDotsPerInch(const QByteArray &head)
{
    for (qsizetype at = 8; at + 8 <= head.size();) {
        const quint32 length = bigEndian32(head, at);
        const QByteArray type = head.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND")
            break;
        if (type == "pHYs" && length == 9 && at + 8 + 9 <= head.size()) {
            const quint32 perUnit = bigEndian32(head, at + 8);
            const bool metres = head.at(at + 8 + 8) == 1;
            if (!metres || perUnit == 0)
                return std::nullopt;
            return perUnit / inchesPerMetre;
        }
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

// The density of the JFIF segment, the first after the start of image.
std::optional<qreal> jpegDotsPerInch(const QByteArray &head)
{
    constexpr qsizetype segment = 2;
    if (head.size() < segment + 16 || head.mid(segment, 2) != "\xFF\xE0" || head.mid(segment + 4, 5) != QByteArray("JFIF", 5))
        return std::nullopt;
    const char units = head.at(segment + 11);
    const quint16 density = bigEndian16(head, segment + 12);
    if (density == 0)
        return std::nullopt;
    if (units == 1)
        return qreal(density);
    if (units == 2)
        return density * centimetresPerInch;
    return std::nullopt;
}

} // namespace

std::optional<qreal> dotsPerInch(const QByteArray &format, const QByteArray &head, const QImage &decoded)
{
    if (format == "png")
        return pngDotsPerInch(head);
    if (format == "jpeg" || format == "jpg")
        return jpegDotsPerInch(head);
    // Other formats: only a value other than the one Qt gives by default can be the file's.
    const QImage fresh(1, 1, QImage::Format_ARGB32);
    if (decoded.dotsPerMeterX() <= 0 || decoded.dotsPerMeterX() == fresh.dotsPerMeterX())
        return std::nullopt;
    return decoded.dotsPerMeterX() / inchesPerMetre;
}

} // namespace FileResolution
