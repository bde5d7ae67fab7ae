/*
 * Computes the sizes and positions of the thumbnail panel as pure functions: image to box, box to
 * panel, panel to resting place and from there to the start of its slide.
 */
#include "shell/thumbnail/ThumbnailGeometry.h"

#include <algorithm>
#include <cmath>

namespace ThumbnailGeometry {

QSizeF imageBox(const QSize &imagePixels)
{
    const qreal w = imagePixels.width();
    const qreal h = imagePixels.height();
    // An empty image gets the full box, which also avoids a division by zero.
    if (!(w > 0 && h > 0))
        return {240, 150};
    // The tighter side sets the scale: 1920 by 1080 gives 0.125 and a box of 240 by 135. The
    // minimums can change the proportions: 1000 by 100 scales to 240 by 24 and becomes 240 by 60.
    const qreal s = std::min(240 / w, 150 / h);
    return {std::max(120.0, w * s), std::max(60.0, h * s)};
}

QSize panelSize(const QSizeF &box)
{
    // Rounding up keeps a fractional box from being cut off.
    return {int(std::ceil(box.width())) + 2 * margin, int(std::ceil(box.height())) + 2 * margin};
}

QRect restingFrame(const QRect &area, const QSize &panel)
{
    // Qt's y grows downwards: the bottom edge of the area is y + height.
    const QPoint origin(area.x() + area.width() - panel.width() - screenMargin,
                        area.y() + area.height() - panel.height() - screenMargin);
    return {origin, panel};
}

QPoint slideStart(const QRect &resting)
{
    // The slide starts 60% of the panel's width to the right, at the same height: 120 pixels for a
    // width of 200.
    return resting.topLeft() + QPoint(qRound(0.6 * resting.width()), 0);
}

} // namespace ThumbnailGeometry
