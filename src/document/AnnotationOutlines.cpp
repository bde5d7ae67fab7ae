#include "document/AnnotationOutlines.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of the polygon through a path's points, control points included: its
// sign tells which way round a simple outline runs.
qreal turning(const QPainterPath &path)
{
    qreal sum = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF p = path.elementAt(i);
        const QPointF q = path.elementAt((i + 1) % path.elementCount());
        sum += p.x() * q.y() - q.x() * p.y();
    }
    return sum;
}

} // namespace

QPainterPath filledUnion(const QPainterPath &a, const QPainterPath &b)
{
    QPainterPath united = a;
    united.setFillRule(Qt::WindingFill);
    united.addPath((turning(a) < 0) == (turning(b) < 0) ? b : b.toReversed());
    return united;
}

std::optional<QPainterPath> badgeTail(QPointF center, qreal radius, QPointF tip)
{
    const QPointF toTip = tip - center;
    const qreal distance = std::hypot(toTip.x(), toTip.y());
    if (!(distance > 1.05 * radius))
        return std::nullopt;

    // A short pointer is wide, a long one narrower.
    const qreal angle = std::atan2(toTip.y(), toTip.x());
    const qreal halfOpening = std::clamp(0.8 - 0.03 * (distance / radius - 1.5), 0.62, 0.8);
    const auto onBase = [&](qreal a) { return center + 0.94 * radius * QPointF(std::cos(a), std::sin(a)); };
    const QPointF b1 = onBase(angle - halfOpening);
    const QPointF b2 = onBase(angle + halfOpening);
    // Each edge bends slightly towards the tail's axis.
    const QPointF m(-std::sin(angle), std::cos(angle));
    const qreal bulge = 0.05 * radius;
    const auto control = [&](QPointF b) {
        const qreal side = QPointF::dotProduct(m, b - center) >= 0 ? 1 : -1;
        return (b + tip) / 2 - side * bulge * m;
    };
    QPainterPath tail;
    tail.setFillRule(Qt::WindingFill);
    tail.moveTo(b1);
    tail.quadTo(control(b1), tip);
    tail.quadTo(control(b2), b2);
    tail.lineTo(center);
    tail.closeSubpath();
    return tail;
}
