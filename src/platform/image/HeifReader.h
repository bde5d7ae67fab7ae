#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// HEIF and HEIC pictures, which Qt cannot read, decoded with libheif.
namespace HeifReader {

// Whether a file starting with `header` (its first bytes, at least 12) is a HEIF libheif can
// decode.
bool canRead(const QByteArray &header);

// The primary image of the file named `fileName` (the file system's bytes); nothing when it cannot be decoded or has more than `maxPixels`.
std::optional<QImage> read(const QByteArray &fileName, qint64 maxPixels);

} // namespace HeifReader
