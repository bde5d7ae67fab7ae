#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// PNG encoding tuned for screenshots: one fixed row filter and fast deflate, several times
// faster than QImageWriter's default at about the same size.
namespace PngEncoder {

// The PNG of the image with its resolution (dots per metre) and colour space; nothing when
// libpng fails.
std::optional<QByteArray> encode(const QImage& image, int dotsPerMetre);

} // namespace PngEncoder
