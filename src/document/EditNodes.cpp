/*
 * Paints editing handles and the crop frame on top of a picture. drawNodes picks a set of handles
 * by the annotation's kind, and nearly all of them go through drawPlainNode into drawNode, which
 * lays down shadow, body, rim and an optional mark in that order. Handle sizes are multiples of
 * the scale passed in, while drawCropOverlay divides its line widths by the painter's device
 * scale. Both entry points save the painter and restore it, so pens and brushes set here do not
 * leak to the caller.
 */
#include "document/EditNodes.h"

#include "document/Draw.h"
#include "document/Palette.h"
#include "document/Shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QPainterPath roundedSquare(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A pen whose dashes are lengths in user units; Qt measures them in pen widths.
QPen dashedPen(const QColor &color, qreal width, qreal dash, qreal gap)
{
    // The width must not be zero, since both lengths are divided by it. A 1.2 wide pen with dash 5
    // and gap 3 gets the pattern 4.17, 2.5, which Qt multiplies by the width again.
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({dash / width, gap / width});
    return pen;
}

// Draws one handle, 12 x 12 units of s, centred on q. The mark runs last, so it lies over the body
// and rim, and it may change the pen freely because the painter is restored after it.
void drawNode(QPointF q, qreal s, const QColor &fill, const QColor &rim, QPainter &ctx,
              const std::function<void(QPainter &)> &mark = {})
{
    const qreal ds = Draw::deviceScale(ctx);
    const QRectF square(q.x() - 6 * s, q.y() - 6 * s, 12 * s, 12 * s);
    const QPainterPath body = roundedSquare(square, 2.5 * s);
    // Offset and blur are multiplied by the device scale, unlike the square: with s = 2 and ds =
    // 1.5 they come to 3 and 9.
    const Shadow shadow{QColor::fromRgbF(0, 0, 0, 0.4), QPointF(0, s * ds), 3 * s * ds};
    shadow.draw(ctx, square, [&body, &fill](QPainter &p) { p.fillPath(body, fill); });

    ctx.save();
    ctx.setPen(QPen(rim, s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    ctx.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so moving the path in by half the pen width keeps the rim's
    // outer edge on the square's edge.
    const qreal inset = 0.5 * s;
    ctx.drawPath(roundedSquare(square.adjusted(inset, inset, -inset, -inset), 2.2 * s));
    if (mark)
        mark(ctx);
    ctx.restore();
}

void drawPlainNode(QPointF q, qreal s, QPainter &ctx, const std::function<void(QPainter &)> &mark = {})
{
    drawNode(q, s, Qt::white, QColor::fromRgbF(0.45, 0.45, 0.45), ctx, mark);
}

// The node of a step's or callout's pointer; a plus marks a pointer not pulled out yet.
void drawPointerNode(const Annotation &a, qreal s, QPainter &ctx)
{
    if (a.hasPointer()) {
        drawPlainNode(*a.pointer, s, ctx);
        return;
    }
    // Without a pointer there is nothing to dereference, so the handle sits at the suggested place
    // instead.
    const QPointF q = a.suggestedPointer();
    drawPlainNode(q, s, ctx, [q, s](QPainter &p) {
        p.setPen(QPen(QColor::fromRgbF(0.35, 0.35, 0.35), 1.4 * s, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(q.x() - 3 * s, q.y()), QPointF(q.x() + 3 * s, q.y()));
        p.drawLine(QPointF(q.x(), q.y() - 3 * s), QPointF(q.x(), q.y() + 3 * s));
    });
}

void drawImageNodes(const Annotation &a, qreal s, QPainter &ctx)
{
    QColor frame = Palette::brand();
    frame.setAlphaF(0.8);
    QPainterPath outline;
    outline.addRect(a.rect());
    Draw::dashedStroke(outline, dashedPen(frame, 1.2 * s, 5 * s, 3 * s), ctx);
    for (const QPointF &corner : a.imageCorners())
        drawPlainNode(corner, s, ctx);
}

void drawCurveNodes(const Annotation &a, qreal s, QPainter &ctx)
{
    const QPointF middle = a.curveMidpoint();
    QColor guide = Palette::brand();
    guide.setAlphaF(0.55);
    // The guide runs straight through the midpoint handle, so it shows how the three handles
    // belong together rather than tracing the curve.
    QPainterPath line(a.start);
    line.lineTo(middle);
    line.lineTo(a.end);
    Draw::dashedStroke(line, dashedPen(guide, s, 4 * s, 3 * s), ctx);
    drawPlainNode(a.start, s, ctx);
    drawPlainNode(a.end, s, ctx);
    // Drawn last and in swapped colours, so the bending handle stays visible and distinct when a
    // short curve makes the handles overlap.
    drawNode(middle, s, Palette::brand(), Qt::white, ctx);
}

} // namespace

namespace Renderer {

void drawNodes(const Annotation &annotation, qreal pointScale, QPainter &ctx)
{
    const qreal s = pointScale;
    ctx.save();
    switch (annotation.kind) {
    case AnnotationKind::image:
        drawImageNodes(annotation, s, ctx);
        break;
    case AnnotationKind::text: {
        const QRectF bubble = annotation.textBubble();
        drawPlainNode(QPointF(bubble.left(), bubble.center().y()), s, ctx);
        drawPlainNode(QPointF(bubble.right(), bubble.center().y()), s, ctx);
        drawPointerNode(annotation, s, ctx);
        break;
    }
    case AnnotationKind::step:
        drawPointerNode(annotation, s, ctx);
        break;
    // Every kind not listed above lands here and is treated as having a start, an end and a curve
    // midpoint.
    default:
        drawCurveNodes(annotation, s, ctx);
        break;
    }
    ctx.restore();
}

void drawCropOverlay(const QRectF &crop, const QSizeF &imageSize, QPainter &ctx)
{
    const qreal ds = Draw::deviceScale(ctx);
    // A rectangle spanned backwards is the same rectangle; its corner marks still point inwards.
    const QRectF r = crop.normalized();
    ctx.save();

    QPainterPath shade;
    // With the odd-even rule the crop area, covered by both rectangles, counts twice and stays
    // clear, while the rest of the image counts once and is darkened.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(QRectF(QPointF(0, 0), imageSize));
    shade.addRect(r);
    ctx.fillPath(shade, QColor::fromRgbF(0, 0, 0, 0.5));

    ctx.setBrush(Qt::NoBrush);
    ctx.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35), 1 / ds, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // One path, stroked once, so the translucent lines do not double up where they cross.
    QPainterPath thirds;
    for (const qreal third : {1.0 / 3, 2.0 / 3}) {
        const qreal x = r.left() + third * r.width();
        const qreal y = r.top() + third * r.height();
        thirds.moveTo(x, r.top());
        thirds.lineTo(x, r.bottom());
        thirds.moveTo(r.left(), y);
        thirds.lineTo(r.right(), y);
    }
    ctx.strokePath(thirds, ctx.pen());

    ctx.setPen(QPen(Qt::white, 1.5 / ds, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    ctx.drawRect(r);

    // Capping the arm at a third of each side keeps marks of neighbouring corners apart: at a
    // device scale of 2 the arm is 9, but a crop 12 wide shortens it to 4.
    const qreal m = std::min({18 / ds, r.width() / 3, r.height() / 3});
    QPainterPath marks;
    // dx and dy are the signs that point from the corner into the crop; each mark is one line
    // through the corner, so its two arms are properly joined.
    const auto mark = [&marks, m](QPointF corner, qreal dx, qreal dy) {
        marks.moveTo(corner + QPointF(dx * m, 0));
        marks.lineTo(corner);
        marks.lineTo(corner + QPointF(0, dy * m));
    };
    mark(r.topLeft(), 1, 1);
    mark(r.topRight(), -1, 1);
    mark(r.bottomLeft(), 1, -1);
    mark(r.bottomRight(), -1, -1);
    ctx.setPen(QPen(Qt::white, 4 / ds, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    ctx.strokePath(marks, ctx.pen());

    ctx.restore();
}

} // namespace Renderer
