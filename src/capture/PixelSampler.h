#pragma once

#include <QColor>
#include <QImage>

#include <optional>

// Reads the colour of single image pixels: the overlay's colour pick and loupe, and the
// editor's hover readout.
namespace PixelSampler {

// The opaque sRGB colour of the pixel at (x, y), origin top-left; nothing outside the image.
// A translucent pixel reads as it would show over black (its premultiplied components).
std::optional<QColor> color(const QImage &image, int x, int y);

}
