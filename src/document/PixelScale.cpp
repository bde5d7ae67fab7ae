/*
 * Limits a pixel scale to 0.25 to 16, so 40 becomes 16.
 */
#include "document/PixelScale.h"

#include <algorithm>

namespace {

constexpr qreal smallest = 0.25;
constexpr qreal largest = 16;

} // namespace

qreal PixelScale::sane(qreal pixelScale)
{
    // Negated because NaN fails every comparison.
    if (!(pixelScale > 0))
        return 1;
    return std::clamp(pixelScale, smallest, largest);
}
