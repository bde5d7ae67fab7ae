#include "document/AnnotationOutlines.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

QPainterPath unitedOutline(const QPainterPath &a, const QPainterPath &b)
{
    constexpr qreal scale = 16;
    const QTransform up = QTransform::fromScale(scale, scale);
    QPainterPath first = up.map(a);
    QPainterPath second = up.map(b);
    first.setFillRule(Qt::WindingFill);
    second.setFillRule(Qt::WindingFill);
    QPainterPath united = QTransform::fromScale(1 / scale, 1 / scale).map(first.united(second));
    united.setFillRule(Qt::WindingFill); // Qt hands the union back with the odd-even rule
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
