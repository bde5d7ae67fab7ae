#pragma once

#include <QPointF>

// How the canvas maps its view points to image points, for the code that works on the
// document but not on the widget.
class CanvasPoints {
public:
    virtual ~CanvasPoints() = default;

    // View points per composition pixel.
    virtual qreal viewScale() const = 0;
    virtual QPointF imagePoint(QPointF viewPoint) const = 0;
    virtual QPointF viewPoint(QPointF imagePoint) const = 0;
};
