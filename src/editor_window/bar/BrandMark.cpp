/*
 * Draws the mark from fractions of its side, so it scales to any size. The widget and other
 * callers share the static paint(), which restores the painter's state when done.
 */
#include "editor_window/bar/BrandMark.h"

#include "document/Draw.h"
#include "document/Palette.h"

#include <QPainter>
#include <QPainterPath>

BrandMark::BrandMark(int side, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void BrandMark::paint(QPainter &painter, qreal side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF bounds(0, 0, side, side);
    QPainterPath square;
    square.addRoundedRect(bounds, 0.28 * side, 0.28 * side);
    // Takes the first gradient without a check, so the palette's list must not be empty.
    painter.fillPath(square, Draw::diagonalGradient(Palette::gradients().constFirst().colors, bounds));

    QPainterPath swash(QPointF(0.24 * side, 0.70 * side));
    swash.cubicTo(QPointF(0.40 * side, 0.30 * side), QPointF(0.58 * side, 0.80 * side),
                  QPointF(0.78 * side, 0.30 * side));
    QPen pen(Qt::white, 0.12 * side, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(swash, pen);
    painter.restore();
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, width());
}
