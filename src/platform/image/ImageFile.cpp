#include "platform/image/ImageFile.h"

#include "platform/image/FileResolution.h"
#include "platform/image/HeifReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace ImageFile {

namespace {

// Decoded pictures larger than this are refused rather than exhausting memory: 1 GB, or
// 256 megapixels at 4 bytes each.
constexpr int allocationLimitMB = 1024;
constexpr qint64 largestPixelCount = qint64(allocationLimitMB) * 1024 * 1024 / 4;
// Where a file's resolution can be recorded: ahead of the pixels, within the first megabyte
// even behind a colour profile.
constexpr qint64 headLength = 1 << 20;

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
    // Only regular files: a pipe or a device would block the editor.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.peek(headLength);
    if (HeifReader::canRead(head)) {
        std::optional<QImage> image = HeifReader::read(path, largestPixelCount);
        if (!image)
            return std::nullopt;
        return Picture{*image, std::nullopt};
    }
    QImageReader reader(&file);
    reader.setAllocationLimit(allocationLimitMB);
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    return Picture{image, FileResolution::dotsPerInch(reader.format(), head, image)};
}

QStringList namePatterns()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    patterns.append({QStringLiteral("*.heic"), QStringLiteral("*.heif")});
    return patterns;
}

} // namespace ImageFile
