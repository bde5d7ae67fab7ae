#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The desktop clipboard. On X11 its contents are served by this process while it runs.
namespace Clipboard {

// Offers the image as "image/png", then "image/tiff". An image that cannot be encoded leaves
// the clipboard as it was, and gives false.
bool copy(const QImage& image, qreal pixelScale);
// The same with the image's PNG already made (Exporter::pngData of this image and scale), so a
// caller that also writes the file encodes it once.
void copy(const QImage& image, qreal pixelScale, const QByteArray& png);

void copy(const QString& text);

} // namespace Clipboard
