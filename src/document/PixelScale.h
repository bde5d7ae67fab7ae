#pragma once

#include <QtGlobal>

// Image pixels per screen point, as documents and exported files carry it.
namespace PixelScale {

// The scale kept within what a screen or an image file plausibly has: a scale in the
// thousands would ask the frame's shadow for gigabytes, and turning an infinite one into
// whole pixels is undefined. Not a number, zero and negative scales give 1.
qreal sane(qreal pixelScale);

} // namespace PixelScale
