#pragma once

#include <QImage>
#include <QString>

// The desktop clipboard. On X11 its contents are served by this process while it runs.
namespace Clipboard {

// Offers the image as "image/png", then "image/tiff". An image that cannot be encoded leaves
// the clipboard as it was, and gives false.
bool copy(const QImage& image, qreal pixelScale);

void copy(const QString& text);

} // namespace Clipboard
