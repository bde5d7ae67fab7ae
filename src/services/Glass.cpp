#include "services/Glass.h"

#include "document/Draw.h"
#include "document/Shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void glassRounded(QPainter &painter, const QRectF &shape, qreal cornerRadius)
{
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);

    // Offset and blur are given in logical pixels; the shadow takes device pixels.
    const qreal scale = Draw::deviceScale(painter);
    const Shadow shadow{QColor(0, 0, 0, 64), QPointF(0, 6 * scale), 14 * scale};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    shadow.draw(painter, shape.adjusted(-1, -1, 1, 1), [&](QPainter &p) {
        p.fillPath(path, QColor(28, 28, 32, 204));
        // A 0.5-wide rim drawn on the edge, as thin as the screen allows.
        p.strokePath(path, QPen(QColor(255, 255, 255, 46), 0.5));
    });
    painter.restore();
}

void glassCapsule(QPainter &painter, const QRectF &shape)
{
    glassRounded(painter, shape, std::min(shape.width(), shape.height()) / 2);
}
