#include "services/Glass.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void glassRounded(QPainter &painter, const QRectF &shape, qreal cornerRadius)
{
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor(28, 28, 32, 204));
    // A 0.5-wide rim drawn on the edge, as thin as the screen allows.
    painter.strokePath(path, QPen(QColor(255, 255, 255, 46), 0.5));
    painter.restore();
}

void glassCapsule(QPainter &painter, const QRectF &shape)
{
    glassRounded(painter, shape, std::min(shape.width(), shape.height()) / 2);
}
