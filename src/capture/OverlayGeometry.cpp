/*
 * Stateless helpers that turn pointer positions into rectangles, and view rectangles into image
 * pixels.
 */
#include "capture/OverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace OverlayGeometry {

bool containsHalfOpen(const QRectF &rect, const QPointF &point)
{
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y()
        && point.y() < rect.bottom();
}

QRectF spanned(const QPointF &a, const QPointF &b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QPointF squared(const QPointF &start, const QPointF &p)
{
    // The longer distance becomes the side: from (10, 10), a pointer at (40, 25) gives (40, 40).
    // The corner may lie beyond the display.
    const qreal side = std::max(std::abs(p.x() - start.x()), std::abs(p.y() - start.y()));
    return {start.x() <= p.x() ? start.x() + side : start.x() - side,
            start.y() <= p.y() ? start.y() + side : start.y() - side};
}

QRect cropRect(const QRectF &rect, qreal pixelScale, const QSize &imageSize)
{
    const qreal x = rect.x() * pixelScale;
    const qreal y = rect.y() * pixelScale;
    // Far edges are rounded from the scaled position, not from the width: x 10.5 and width 5 at
    // scale 1 cover pixels 10 to 15.
    const int left = int(std::floor(x));
    const int top = int(std::floor(y));
    const int right = int(std::ceil(x + rect.width() * pixelScale));
    const int bottom = int(std::ceil(y + rect.height() * pixelScale));
    return QRect(left, top, right - left, bottom - top) & QRect(QPoint(0, 0), imageSize);
}

}
