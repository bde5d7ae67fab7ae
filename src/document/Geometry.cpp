/*
 * Small stateless calculations on points and rectangles, where boundingRect grows its result point
 * by point through united.
 */
#include "document/Geometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace Geometry {

bool contains(const QRectF &rect, QPointF point)
{
    // A NaN coordinate fails these comparisons, so such a point is never inside.
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top()
        && point.y() < rect.top() + rect.height();
}

QRectF grown(const QRectF &rect, qreal d)
{
    return rect.adjusted(-d, -d, d, d);
}

QRectF boundingRect(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return QRectF();
    // Starting from the first point rather than a default rectangle keeps the origin out of the
    // result.
    QRectF rect(points.first(), QSizeF(0, 0));
    for (QPointF point : points)
        rect = united(rect, point);
    return rect;
}

QRectF united(const QRectF &rect, QPointF point)
{
    const qreal left = std::min(rect.left(), point.x());
    const qreal top = std::min(rect.top(), point.y());
    const qreal right = std::max(rect.right(), point.x());
    const qreal bottom = std::max(rect.bottom(), point.y());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool isFinite(const QRectF &rect)
{
    // Checking the far corner also catches an infinite width or height.
    return isFinite(rect.topLeft()) && isFinite(rect.bottomRight());
}

bool isFinite(const QList<QPointF> &points)
{
    return std::all_of(points.begin(), points.end(), [](QPointF p) { return isFinite(p); });
}

qreal distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF v = b - a;
    const qreal lengthSquared = QPointF::dotProduct(v, v);
    if (lengthSquared <= 0)
        return QLineF(p, a).length();
    // Clamping keeps the nearest point on the segment: for a = (0, 0), b = (10, 0) and p = (13,
    // 4), 1.3 becomes 1 and the distance to b is 5.
    const qreal u = std::clamp(QPointF::dotProduct(p - a, v) / lengthSquared, qreal(0), qreal(1));
    return QLineF(p, a + u * v).length();
}

} // namespace Geometry
