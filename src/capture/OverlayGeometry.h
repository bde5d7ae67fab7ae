#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// The overlay's small pieces of geometry, in view coordinates (logical pixels, origin at the
// display's top-left corner) unless they say pixels.
namespace OverlayGeometry {

// minX <= x < maxX and minY <= y < maxY; QRectF::contains would take the far edges too.
bool containsHalfOpen(const QRectF &rect, const QPointF &point);

// The rectangle two corners span, empty when they coincide.
QRectF spanned(const QPointF &a, const QPointF &b);

// The moving corner of a Shift-drag: a square on the side of `start` where `p` lies.
QPointF squared(const QPointF &start, const QPointF &p);

// The image pixels a view rectangle covers: scaled, enlarged to whole pixels and clipped to
// the image. What a crop takes and what the size label shows.
QRect cropRect(const QRectF &rect, qreal pixelScale, const QSize &imageSize);

}
