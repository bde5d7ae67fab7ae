#include "platform/image/ImageFile.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace ImageFile {

namespace {

// Decoded pictures larger than this many megabytes are refused rather than exhausting memory.
constexpr int allocationLimitMB = 1024;

// Qt gives an image that records no resolution the screen's; only a value that differs from
// that default can have come from the file.
std::optional<qreal> recordedDotsPerInch(const QImage &image)
{
    const QImage fresh(1, 1, QImage::Format_ARGB32);
    if (image.dotsPerMeterX() <= 0 || image.dotsPerMeterX() == fresh.dotsPerMeterX())
        return std::nullopt;
    return image.dotsPerMeterX() * 0.0254;
}

} // namespace

qreal Picture::pixelScale() const
{
    constexpr qreal largest = 8;
    if (!dotsPerInch || !std::isfinite(*dotsPerInch) || *dotsPerInch <= 100)
        return 1;
    return std::min(std::round(*dotsPerInch / 72), largest);
}

std::optional<Picture> read(const QString &path)
{
    QImageReader reader(path);
    reader.setAllocationLimit(allocationLimitMB);
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    return Picture{image, recordedDotsPerInch(image)};
}

QStringList namePatterns()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    return patterns;
}

} // namespace ImageFile
