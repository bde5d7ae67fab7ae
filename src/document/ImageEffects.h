#pragma once

#include <QImage>

// Whole-image filters behind blur regions and self-drawn shadows. Both run in time linear in the
// pixel count whatever the radius or block size, and give the same pixels threaded or not.
namespace ImageEffects {

enum class Threads { one, all };

// Gaussian blur of standard deviation `sigma` pixels, approximated by three box blurs per axis.
// Pixels beyond the edges repeat the edge pixel, so a flat image stays flat to its borders.
// ARGB32_Premultiplied and Alpha8 images keep their format; other formats come back as
// ARGB32_Premultiplied. Both filters keep the source's size and colour space.
QImage gaussianBlur(const QImage &source, qreal sigma, Threads threads = Threads::all);

// Square blocks of side `block` pixels, each the average of its pixels that lie inside the
// image. The grid starts at the bottom-left corner, so block rows end at y = height - k * block
// and the partial blocks sit along the top and right edges. Result in ARGB32_Premultiplied.
QImage pixelate(const QImage &source, qreal block, Threads threads = Threads::all);

} // namespace ImageEffects
