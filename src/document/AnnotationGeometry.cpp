/*
 * Turns an annotation's stored fields into geometry: text extents, curve points, bounds and hit
 * areas. Text measures form a chain, from `layOutText` through `textSize` to `textBubble`, on
 * which `hasPointer` and `bounds` build; nothing is cached, so each call lays the text out again.
 * Curves go through `effectiveControl`, so an arrow without a control point is handled as a
 * straight curve. Only `setCurveMidpoint` and `offset` change the annotation.
 */
#include "document/Annotation.h"

#include "document/Color.h"
#include "document/Draw.h"
#include "document/Geometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// The text layout area when the block has no fixed width.
constexpr qreal layoutLimit = 100000;

// The width text wraps at: the fixed box width less the callout padding, never below one
// font size; without a box, the layout limit.
qreal wrapWidth(const Annotation &a)
{
    if (!a.boxWidth)
        return layoutLimit;
    // 1.24 is twice the 0.62 of `textPadding`, so the two must change together. At font size 20 a
    // filled box of 200 wraps at 175.2; one of 30 would leave 5.2 and gets 20 instead.
    return std::max(*a.boxWidth - (a.filled ? 1.24 * a.fontSize : 0), a.fontSize);
}

bool withinOfSegments(QPointF p, const QList<QPointF> &points, qreal d)
{
    // Fewer than two points make no segment and never match, which is why `withinOfStroke` tests a
    // lone point itself.
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (Geometry::distanceToSegment(p, points[i - 1], points[i]) <= d)
            return true;
    }
    return false;
}

bool withinOfStroke(QPointF p, const QList<QPointF> &points, qreal d)
{
    if (points.size() == 1)
        return QLineF(p, points.first()).length() <= d;
    return withinOfSegments(p, points, d);
}

} // namespace

bool Annotation::isCurvable() const
{
    return kind == AnnotationKind::arrow || kind == AnnotationKind::line;
}

bool Annotation::supportsPointer() const
{
    return kind == AnnotationKind::step || (kind == AnnotationKind::text && filled);
}

bool Annotation::hasNodes() const
{
    return isCurvable() || kind == AnnotationKind::image || supportsPointer();
}

QRectF Annotation::rect() const
{
    // The end may lie left of or above the start: (50, 40) to (10, 70) gives a 40 by 30 rectangle
    // at (10, 40).
    return QRectF(QPointF(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                  QSizeF(std::abs(end.x() - start.x()), std::abs(end.y() - start.y())));
}

std::array<QPointF, 4> Annotation::imageCorners() const
{
    const QRectF r = rect();
    // Row by row, not around the edge; joined in this order they would cross.
    return {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
}

qreal Annotation::stepRadius() const
{
    return lineWidth * 1.6 + fontSize * 0.42;
}

TextAttributes Annotation::textAttributes() const
{
    const QFont font = handwritten ? Draw::handwrittenFont(fontSize * 1.08)
                                   : Draw::roundedFont(fontSize, filled ? QFont::Bold : QFont::DemiBold);
    return {font, filled ? contrasting(color) : color, 1.05};
}

QSizeF Annotation::layOutText(QTextLayout &layout) const
{
    // An empty block still has the height of one line.
    const QString laidOut = text.isEmpty() ? QStringLiteral(" ") : text;
    return TextLayout::layOut(layout, laidOut, textAttributes(), QSizeF(wrapWidth(*this), layoutLimit));
}

QSizeF Annotation::textSize() const
{
    QTextLayout layout;
    const QSizeF measured = layOutText(layout);
    // A fixed box reports its wrap width even when the text is narrower, so the bubble doesn't
    // shrink with its content. Measured sizes are rounded up so the text still fits.
    return QSizeF(boxWidth ? wrapWidth(*this) : std::ceil(measured.width()), std::ceil(measured.height()));
}

QSizeF Annotation::textPadding() const
{
    return filled ? QSizeF(0.62 * fontSize, 0.3 * fontSize) : QSizeF(0, 0);
}

QRectF Annotation::textBubble() const
{
    const QSizeF pad = textPadding();
    const QSizeF size = textSize();
    // `start` is the top left of the text, not of the bubble, which grows outwards from it. At
    // font size 20 a filled text at (100, 100) has its bubble's corner at (87.6, 94).
    return QRectF(start.x() - pad.width(), start.y() - pad.height(), size.width() + 2 * pad.width(),
                  size.height() + 2 * pad.height());
}

// A stored pointer counts only once it is clear of the badge or bubble; nearer than that it stays
// stored but is ignored by the bounds.
bool Annotation::hasPointer() const
{
    if (!pointer)
        return false;
    if (kind == AnnotationKind::step)
        return QLineF(start, *pointer).length() > 1.2 * stepRadius();
    if (kind == AnnotationKind::text && filled)
        return !Geometry::contains(Geometry::grown(textBubble(), 0.3 * fontSize), *pointer);
    return false;
}

QPointF Annotation::suggestedPointer() const
{
    if (kind == AnnotationKind::step) {
        const qreal offset = 1.5 * stepRadius();
        // The diagonal offset lies about 2.12 radii from the centre, beyond the 1.2 that
        // `hasPointer` asks for, so a pointer placed here counts at once.
        return start + QPointF(offset, offset);
    }
    const QRectF bubble = textBubble();
    return QPointF(bubble.left() + 0.7 * bubble.width(), bubble.bottom() + 1.8 * fontSize);
}

QPointF Annotation::pointerNode() const
{
    return hasPointer() ? *pointer : suggestedPointer();
}

QPointF Annotation::effectiveControl() const
{
    return control.value_or((start + end) / 2);
}

QPointF Annotation::curveMidpoint() const
{
    // The quadratic curve at t = 0.5; `setCurveMidpoint` is its inverse.
    return 0.25 * start + 0.5 * effectiveControl() + 0.25 * end;
}

QList<QPointF> Annotation::curveSamples(int n) const
{
    // Zero samples would divide by zero; one segment still runs from start to end.
    n = std::max(n, 1);
    const QPointF c = effectiveControl();
    QList<QPointF> samples;
    samples.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const qreal t = qreal(i) / n;
        // Both ends are included, so n = 24 gives 25 points.
        samples.append((1 - t) * (1 - t) * start + 2 * t * (1 - t) * c + t * t * end);
    }
    return samples;
}

QRectF Annotation::bounds() const
{
    const qreal w = lineWidth;
    switch (kind) {
    case AnnotationKind::arrow:
        return Geometry::grown(Geometry::boundingRect(curveSamples(24)), 3 * w);
    case AnnotationKind::line:
        return Geometry::grown(Geometry::boundingRect(curveSamples(24)), 2 * w);
    case AnnotationKind::pen:
        return points.isEmpty() ? QRectF() : Geometry::grown(Geometry::boundingRect(points), w);
    case AnnotationKind::highlighter:
        return points.isEmpty() ? QRectF() : Geometry::grown(Geometry::boundingRect(points), 2.5 * w);
    case AnnotationKind::text:
        // The tip may lie far from the body, so the bounds stretch to reach it.
        return hasPointer() ? Geometry::united(textBubble(), *pointer) : textBubble();
    case AnnotationKind::step: {
        const qreal r = stepRadius();
        const QRectF square(start.x() - r, start.y() - r, 2 * r, 2 * r);
        return hasPointer() ? Geometry::united(square, *pointer) : square;
    }
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
    case AnnotationKind::blur:
    case AnnotationKind::image:
        break;
    }
    return Geometry::grown(rect(), 2 * w);
}

bool Annotation::hitTest(QPointF p, qreal tolerance) const
{
    const qreal w = lineWidth;
    switch (kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        // The larger of the two distances, not their sum as for pen strokes: width 4 and tolerance
        // 6 give 8 here, but 10 for a pen.
        return withinOfSegments(p, curveSamples(32), std::max(tolerance, 2 * w));
    case AnnotationKind::pen:
        return withinOfStroke(p, points, tolerance + w);
    case AnnotationKind::highlighter:
        return withinOfStroke(p, points, tolerance + 2.5 * w);
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse: {
        if (filled)
            return Geometry::contains(Geometry::grown(rect(), tolerance), p);
        // Outlined shapes are picked on a rectangular ring around their outline, not inside.
        const QRectF inner = Geometry::grown(rect(), -(tolerance + w));
        // A shape too small to keep an inner area is picked anywhere within its outer edge.
        return Geometry::contains(Geometry::grown(rect(), tolerance + w), p)
            && (inner.isEmpty() || !Geometry::contains(inner, p));
    }
    case AnnotationKind::text:
    case AnnotationKind::step:
    case AnnotationKind::blur:
    case AnnotationKind::image:
        break;
    }
    return Geometry::contains(Geometry::grown(bounds(), tolerance), p);
}

void Annotation::setCurveMidpoint(QPointF p)
{
    const QPointF mid = (start + end) / 2;
    // Solves `curveMidpoint` for the control point. From (0, 0) to (100, 0), a midpoint dragged to
    // (50, 20) needs its control at (50, 40).
    const QPointF c = 2 * p - mid;
    // Almost straight snaps to straight. The control moves twice as far as the midpoint, so at
    // width 4 this happens within 1 of the centre.
    if (QLineF(c, mid).length() < 0.5 * lineWidth)
        control.reset();
    else
        control = c;
}

void Annotation::offset(QPointF by)
{
    // Every stored coordinate has to move, or the shape would deform; an unset control or pointer
    // stays unset and follows from the rest.
    start += by;
    end += by;
    for (QPointF &point : points)
        point += by;
    if (control)
        *control += by;
    if (pointer)
        *pointer += by;
}
