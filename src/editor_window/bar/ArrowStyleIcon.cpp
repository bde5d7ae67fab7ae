/*
 * Draws an arrow glyph in two steps: path() builds the shape for the cell's size, then paint()
 * fills or strokes it as the style asks. The arrow's length and middle line follow the cell, while
 * heads and line widths keep fixed sizes.
 */
#include "editor_window/bar/ArrowStyleIcon.h"

#include <QPainter>
#include <QPen>

namespace {

// The tail sits 9 in from the left and the tip 9 in from the right, on the middle line.
constexpr qreal tail = 9;

void openHead(QPainterPath &path, QPointF back1, QPointF tip, QPointF back2)
{
    // Starts a separate subpath, so no line joins the head to the end of the shaft.
    path.moveTo(back1);
    path.lineTo(tip);
    path.lineTo(back2);
}

} // namespace

QPainterPath ArrowStyleIcon::path(ArrowStyle style, QSizeF size)
{
    // In a 38 x 30 cell the middle line is m = 15 and the tip's x is r = 38 - 9 = 29.
    const qreal m = size.height() / 2;
    const qreal r = size.width() - tail;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (style) {
    case ArrowStyle::sketch:
        path.moveTo(tail, m + 2);
        path.cubicTo(QPointF(16, m - 4), QPointF(r - 9, m + 5), QPointF(r, m - 1));
        openHead(path, {r - 7, m - 6}, {r, m - 1}, {r - 6.5, m + 4.5});
        break;
    case ArrowStyle::outline:
    case ArrowStyle::filled:
        // Runs round the block arrow from the tail's upper corner: the shaft widens from 4.4 to
        // 5.6, then the head is 13 tall and 8 long.
        path.moveTo(tail, m - 2.2);
        path.lineTo(r - 8, m - 2.8);
        path.lineTo(r - 8, m - 6.5);
        path.lineTo(r, m);
        path.lineTo(r - 8, m + 6.5);
        path.lineTo(r - 8, m + 2.8);
        path.lineTo(tail, m + 2.2);
        path.closeSubpath();
        break;
    case ArrowStyle::line:
    case ArrowStyle::double_:
        path.moveTo(tail, m);
        path.lineTo(r, m);
        openHead(path, {r - 6, m - 5.5}, {r, m}, {r - 6, m + 5.5});
        // Mirrors the right head: 15 is the tail's 9 plus the 6 that the other head reaches back.
        if (style == ArrowStyle::double_)
            openHead(path, {15, m - 5.5}, {tail, m}, {15, m + 5.5});
        break;
    }
    return path;
}

void ArrowStyleIcon::paint(QPainter &painter, QSizeF size, const QColor &label) const
{
    const QColor color = selected ? QColor(Qt::white) : label;
    const QPainterPath glyph = path(style, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (style) {
    case ArrowStyle::filled:
        painter.fillPath(glyph, color);
        break;
    case ArrowStyle::outline: {
        QPen pen(color, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(glyph, pen);
        break;
    }
    case ArrowStyle::sketch:
        painter.strokePath(glyph, QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    case ArrowStyle::line:
    case ArrowStyle::double_:
        painter.strokePath(glyph, QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    painter.restore();
}
