#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// The loupe of colour mode: the 11 x 11 pixels around the pointer's pixel, each a cell of
// 11 x 11 logical pixels, with the colour and position of the centre pixel below.
namespace Magnifier {

constexpr qreal boxSize = 121;
constexpr int cells = 11;
constexpr qreal cellSize = boxSize / cells;

// The image pixel under a view point.
QPoint pixelAt(const QPointF &p, qreal pixelScale);
// Below and right of the pointer; left of it near the right edge, above it near the bottom.
QRectF box(const QPointF &p, const QRectF &bounds);
// "#RRGGBB   x, y", with "—" for a pixel that has no colour.
QString label(const std::optional<QColor> &color, const QPoint &pixel);

// Everything draw() may touch for a pointer at `p`, shadow included.
QRectF area(const QImage &image, qreal pixelScale, const QPointF &p, const QRectF &bounds, const QPaintDevice *device);

void draw(QPainter &ctx, const QImage &image, qreal pixelScale, const QPointF &p, const QRectF &bounds);

}
