#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Rectangle and point helpers for picking and bounds. QRectF::contains includes the maximum
// edges and QRectF::united drops zero-size rectangles, so annotation geometry uses these instead.
namespace Geometry {

// Half-open containment: minX <= x < maxX and minY <= y < maxY. A rectangle with no area
// (zero or negative width or height) contains nothing.
bool contains(const QRectF &rect, QPointF point);

// Every side moved outwards by d; a negative d moves them inwards, and a rectangle shrunk
// past nothing comes out with no area.
QRectF grown(const QRectF &rect, qreal d);

// The smallest rectangle containing every point (zero-size for one point); the null
// rectangle for none.
QRectF boundingRect(const QList<QPointF> &points);

// The smallest rectangle containing the rectangle and the point.
QRectF united(const QRectF &rect, QPointF point);

// Whether every coordinate is a finite number. Path builders refuse anything else: an infinite
// or undefined coordinate would reach divisions and conversions to whole pixels.
bool isFinite(QPointF point);
bool isFinite(const QRectF &rect);
bool isFinite(const QList<QPointF> &points);

// Distance from p to the segment from a to b; to a itself when a equals b.
qreal distanceToSegment(QPointF p, QPointF a, QPointF b);

} // namespace Geometry
