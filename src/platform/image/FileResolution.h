#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The resolution an image file records, read from the file itself: Qt gives files that record
// none the screen's resolution, which would pass for the file's.
namespace FileResolution {

// Horizontal dots per inch of a file of `format` ("png", "jpeg", ...) whose bytes begin with
// `head`, decoded as `decoded`; nothing when it records none.
std::optional<qreal> dotsPerInch(const QByteArray &format, const QByteArray &head, const QImage &decoded);

} // namespace FileResolution
