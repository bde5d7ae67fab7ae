#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// HEIF and HEIC pictures, which Qt cannot read, decoded with libheif.
namespace HeifReader {

// Whether a file starting with `header` (its first bytes, at least 12) is a HEIF libheif can
// decode.
bool canRead(const QByteArray &header);

// The file's primary image; nothing when it cannot be decoded or has more than `maxPixels`.
std::optional<QImage> read(const QString &path, qint64 maxPixels);

} // namespace HeifReader
