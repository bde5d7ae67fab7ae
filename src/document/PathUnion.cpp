/*
 * Unites two outlines at 16 times their size, then scales the result back down.
 */
#include "document/PathUnion.h"

#include <QTransform>

QPainterPath unitedOutline(const QPainterPath &a, const QPainterPath &b)
{
    constexpr qreal scale = 16;
    const QTransform up = QTransform::fromScale(scale, scale);
    QPainterPath first = up.map(a);
    QPainterPath second = up.map(b);
    // Set before uniting, because the fill rule decides whether overlapping parts of one input
    // count as inside.
    first.setFillRule(Qt::WindingFill);
    second.setFillRule(Qt::WindingFill);
    QPainterPath united = QTransform::fromScale(1 / scale, 1 / scale).map(first.united(second));
    united.setFillRule(Qt::WindingFill); // Qt hands the union back with the odd-even rule
    return united;
}
