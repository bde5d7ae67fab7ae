/*
 * Paints a loupe next to the pointer. draw() turns the view point into an image pixel and a box
 * position, then layers the shadowed body, the enlarged cells, the grid, the border and the
 * readout, in that order, since each goes over the one before. area() computes its rectangle from
 * the same pixelAt(), box(), label() and readoutRect(), so a change to what draw() covers has to
 * be matched there.
 */
#include "capture/Magnifier.h"

#include "capture/OverlayPainter.h"
#include "capture/PixelSampler.h"
#include "document/Color.h"
#include "document/Draw.h"
#include "document/Shadow.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal cornerRadius = 16;
// The body's shadow: 6 down, blurred by 18, in logical pixels.
constexpr qreal shadowOffset = 6;
constexpr qreal shadowBlur = 18;

QPainterPath roundedBox(const QRectF &box)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(box, cornerRadius, cornerRadius);
    return path;
}

void drawBody(QPainter &ctx, const QRectF &box)
{
    // Shadows are sized in device pixels; this one should look the same at every scale.
    const qreal scale = Draw::deviceScale(ctx);
    // At a device scale of 2 this passes an offset of 12 and a blur of 36.
    const Shadow shadow{QColor::fromRgbF(0, 0, 0, 0.45f), QPointF(0, shadowOffset * scale), shadowBlur * scale};
    shadow.draw(ctx, box, [&box](QPainter &painter) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedBox(box), Qt::black);
        painter.restore();
    });
}

void drawCells(QPainter &ctx, const QImage &image, const QPoint &pixel, const QRectF &box)
{
    const int half = Magnifier::cells / 2;
    // With 11 cells, half is 5, so pixel 100 gives the range 95 to 105 with the pointer's pixel in
    // the middle.
    const QRect around(pixel.x() - half, pixel.y() - half, Magnifier::cells, Magnifier::cells);
    const QRect source = around & image.rect();
    if (source.isEmpty())
        return;
    // Near an image edge only part of the range exists. For pixel x = 2 the range starts at -3 and
    // the source at 0, so the cells shift right by 3 x 11 = 33 and the centre stays put; the
    // body's black shows in the gap.
    const QPointF offset = QPointF(source.topLeft() - around.topLeft()) * Magnifier::cellSize;
    const QRectF target(box.topLeft() + offset, QSizeF(source.size()) * Magnifier::cellSize);
    // Without smoothing each pixel stays a sharp square. draw() restores the hint afterwards.
    ctx.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Draw::image(image.copy(source), target, ctx);
}

void drawGrid(QPainter &ctx, const QRectF &box)
{
    QPainterPath grid;
    for (int k = 1; k < Magnifier::cells; ++k) {
        const qreal x = box.left() + Magnifier::cellSize * k;
        const qreal y = box.top() + Magnifier::cellSize * k;
        grid.moveTo(x, box.top());
        grid.lineTo(x, box.bottom());
        grid.moveTo(box.left(), y);
        grid.lineTo(box.right(), y);
    }
    ctx.strokePath(grid, QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5));
    const qreal centre = Magnifier::cellSize * (Magnifier::cells / 2);
    const QRectF cell(box.left() + centre, box.top() + centre, Magnifier::cellSize, Magnifier::cellSize);
    ctx.setPen(QPen(Qt::white, 1.5));
    ctx.setBrush(Qt::NoBrush);
    // Growing the cell by half the pen's width puts the stroke just outside it, so the centre
    // colour stays uncovered.
    ctx.drawRect(cell.adjusted(-0.75, -0.75, 0.75, 0.75));
}

QFont readoutFont(const QPaintDevice *device)
{
    return OverlayPainter::font(QFontDatabase::FixedFont, 11, QFont::Medium, device);
}

QRectF readoutRect(const QString &text, const QRectF &box, const QPaintDevice *device)
{
    const qreal tw = QFontMetricsF(readoutFont(device), device).horizontalAdvance(text);
    // The 34 extra are the 24 before the text, where the swatch sits, and 10 after it. Short texts
    // get a pill as wide as the box.
    return {box.left(), box.bottom() + 8, std::max(tw + 34, Magnifier::boxSize), 24};
}

void drawReadout(QPainter &ctx, const std::optional<QColor> &color, const QPoint &pixel, const QRectF &box)
{
    const QString text = Magnifier::label(color, pixel);
    const QFont font = readoutFont(ctx.device());
    const QFontMetricsF metrics(font, ctx.device());
    const QRectF pill = readoutRect(text, box, ctx.device());
    Draw::pill(pill, QColor::fromRgbF(0, 0, 0, 0.75f), ctx);
    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    if (color) {
        ctx.setBrush(*color);
        ctx.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.8f), 1));
        ctx.drawEllipse(QRectF(pill.left() + 7, pill.center().y() - 6, 12, 12));
    }
    ctx.setFont(font);
    ctx.setPen(Qt::white);
    // drawText() takes a baseline: half the line height up from the middle is the text's top, and
    // the ascent leads down from there.
    ctx.drawText(QPointF(pill.left() + 24, pill.center().y() - metrics.height() / 2 + metrics.ascent()), text);
    ctx.restore();
}

}

namespace Magnifier {

QPoint pixelAt(const QPointF &p, qreal pixelScale)
{
    // Rounds down, also below zero: -0.5 becomes pixel -1, where a plain cast would give pixel 0.
    return {int(std::floor(p.x() * pixelScale)), int(std::floor(p.y() * pixelScale))};
}

QRectF box(const QPointF &p, const QRectF &bounds)
{
    // With bounds ending at 1920, a pointer at x = 1780 would need 1780 + 22 + 121 = 1923, past
    // the limit of 1912, so the box goes to 1780 - 143 = 1637.
    const qreal x = p.x() + 22 + boxSize <= bounds.right() - 8 ? p.x() + 22 : p.x() - boxSize - 22;
    // The 34 makes room for the readout, which ends 32 below the box. Above the pointer, 56 is
    // that same 34 plus the gap of 22, so the readout stays clear of the pointer too.
    const qreal y = p.y() + 22 + boxSize + 34 <= bounds.bottom() - 8 ? p.y() + 22 : p.y() - boxSize - 56;
    return {x, y, boxSize, boxSize};
}

QString label(const std::optional<QColor> &color, const QPoint &pixel)
{
    const QString hex = color ? hexString(*color) : QStringLiteral("—");
    return hex + QStringLiteral("   %1, %2").arg(pixel.x()).arg(pixel.y());
}

QRectF area(const QImage &image, qreal pixelScale, const QPointF &p, const QRectF &bounds, const QPaintDevice *device)
{
    const QPoint pixel = pixelAt(p, pixelScale);
    const QRectF frame = box(p, bounds);
    // Blur and offset together, 24, on all four sides; only the bottom needs the offset, so the
    // others get a little more than they use.
    const qreal reach = shadowBlur + shadowOffset;
    const QString text = label(PixelSampler::color(image, pixel.x(), pixel.y()), pixel);
    return frame.adjusted(-reach, -reach, reach, reach) | readoutRect(text, frame, device);
}

void draw(QPainter &ctx, const QImage &image, qreal pixelScale, const QPointF &p, const QRectF &bounds)
{
    const QPoint pixel = pixelAt(p, pixelScale);
    const QRectF frame = box(p, bounds);
    drawBody(ctx, frame);

    ctx.save();
    // The cells and grid lines fill a square; the clip keeps them out of the rounded corners.
    ctx.setClipPath(roundedBox(frame));
    drawCells(ctx, image, pixel, frame);
    ctx.setRenderHint(QPainter::Antialiasing);
    drawGrid(ctx, frame);
    ctx.restore();

    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    ctx.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.85f), 1.5));
    ctx.setBrush(Qt::NoBrush);
    // Moved in by half a pixel, so the 1.5 wide stroke covers the clip's edge.
    ctx.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    ctx.restore();

    drawReadout(ctx, PixelSampler::color(image, pixel.x(), pixel.y()), pixel, frame);
}

}
