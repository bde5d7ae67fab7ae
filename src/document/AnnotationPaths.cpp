/*
 * Builds the outlines of arrows, badges and bubble tails from points and sizes alone, keeping
 * nothing between calls. The arrow builders refuse non-finite input and lines of length 2 or less,
 * then measure back from the tip to place and aim the head. `arrowPath` gives a closed outline to
 * fill, while `sketchArrowPaths` and `lineArrowPath` give open lines that need a pen. The sketch
 * passes run their wobbled points through `smoothPath`, and `calloutPath` joins its disc and tail
 * with `filledUnion`.
 */
#include "document/AnnotationOutlines.h"
#include "document/Geometry.h"
#include "document/Renderer.h"
#include "document/SeededRandom.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Renderer {
namespace {

// Qt paths start with the odd-even rule, under which overlapping parts would cut holes in each
// other.
QPainterPath windingPath()
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    return path;
}

qreal length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Unit normal (-v.y, v.x) of a direction, its length guarded by `minimum`.
QPointF normal(QPointF v, qreal minimum)
{
    // A zero vector gives a zero normal instead of a division by zero.
    return QPointF(-v.y(), v.x()) / std::max(length(v), minimum);
}

// Direction of the polyline at point k: from its previous to its next neighbour, clamped at
// the ends.
QPointF direction(const QList<QPointF> &points, qsizetype k)
{
    const qsizetype last = points.size() - 1;
    return points[std::min(k + 1, last)] - points[std::max<qsizetype>(k - 1, 0)];
}

// Distance along the line at each point, starting at 0: (0, 0), (3, 4), (3, 10) give 0, 5, 11. The
// last entry is the total length, so callers check for points before reading it.
std::vector<qreal> cumulativeLengths(const QList<QPointF> &points)
{
    std::vector<qreal> d(points.size(), 0);
    for (qsizetype i = 1; i < points.size(); ++i)
        d[i] = d[i - 1] + length(points[i] - points[i - 1]);
    return d;
}

QPointF polar(qreal radius, qreal angle)
{
    return QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

} // namespace

std::optional<QPainterPath> arrowPath(const QList<QPointF> &points, qreal width)
{
    const qsizetype n = points.size();
    if (n < 2 || !Geometry::isFinite(points) || !std::isfinite(width))
        return std::nullopt;
    const std::vector<qreal> d = cumulativeLengths(points);
    const qreal total = d[n - 1];
    // Written as a negation so that NaN is refused too.
    if (!(total > 2))
        return std::nullopt;

    const qreal head = std::min(0.55 * total, std::max<qreal>(10, 4.2 * width));
    const qreal baseDistance = std::clamp(total - head, qreal(0), total);
    // Finds the segment holding the point one head length before the end, the last one by default.
    // With distances 0, 50, 100 and a base at 83.2, that is the second segment, 0.664 of the way
    // along.
    qsizetype j = n - 1;
    for (qsizetype k = 1; k <= n - 2; ++k) {
        if (d[k] >= baseDistance) {
            j = k;
            break;
        }
    }
    const qsizetype i = j - 1;
    const qreal segment = std::max(d[j] - d[i], 0.0001);
    const QPointF base = points[i] + (baseDistance - d[i]) / segment * (points[j] - points[i]);

    const QPointF tip = points[n - 1];
    // The head follows the chord from its base to the tip, not the last tiny segment, so it sits
    // well on a curve.
    const QPointF u = (tip - base) / std::max(length(tip - base), 0.0001);
    const QPointF nu(-u.y(), u.x());
    const qreal neckLength = 0.78 * head;
    const QPointF neck = tip - neckLength * u;
    // The barbs start further back than the neck, at a full head length against 0.78 of it, which
    // gives the head its swept-back notch.
    const QPointF headBase = tip - head * u;
    const qreal barb = 0.58 * head;
    const qreal neckHalf = 0.55 * width;

    // The shaft widens from 0.18 w at the tail to 0.55 w at the neck.
    const qreal shaftLength = std::max(total - neckLength, 0.0001);
    QList<QPointF> offsets;
    QList<QPointF> opposites;
    for (qsizetype m = 0; m < n; ++m) {
        // Points past the neck are left out, or the shaft's sides would run on into the head.
        if (!(d[m] < total - neckLength))
            continue;
        const QPointF side = normal(direction(points, m), 0.0001) * width * (0.18 + 0.37 * d[m] / shaftLength);
        offsets.append(points[m] + side);
        opposites.append(points[m] - side);
    }
    if (offsets.isEmpty())
        return std::nullopt;

    // Out along one side, around the head and back along the other in reverse, so the outline
    // stays one closed loop.
    QPainterPath path = windingPath();
    path.moveTo(offsets.first());
    for (qsizetype k = 1; k < offsets.size(); ++k)
        path.lineTo(offsets[k]);
    path.lineTo(neck + neckHalf * nu);
    path.lineTo(headBase + barb * nu);
    path.lineTo(tip);
    path.lineTo(headBase - barb * nu);
    path.lineTo(neck - neckHalf * nu);
    for (qsizetype k = opposites.size() - 1; k >= 0; --k)
        path.lineTo(opposites[k]);
    path.closeSubpath();
    return path;
}

QPainterPath smoothPath(const QList<QPointF> &points)
{
    QPainterPath path = windingPath();
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    if (points.size() == 1) {
        path.lineTo(points.first() + QPointF(0.01, 0)); // a single click still strokes a dot
        return path;
    }
    // Each point steers a curve that ends halfway to the next, so corners are rounded, not
    // touched. (0, 0), (10, 0), (10, 10) passes through (5, 0) and (10, 5); the closing line
    // reaches the last point.
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    path.lineTo(points.last());
    return path;
}

QList<QPainterPath> sketchArrowPaths(const QList<QPointF> &points, qreal width, qreal scale, const QUuid &seed)
{
    const qsizetype n = points.size();
    if (n < 2 || !Geometry::isFinite(points) || !std::isfinite(width) || !std::isfinite(scale))
        return {};
    const QPointF tip = points.last();
    SeededRandom random(seed);
    const qreal total = cumulativeLengths(points).back();
    if (!(total > 2))
        return {};

    // Width 4 at scale 1 asks for 22.4; an arrow 40 long limits it to 18.
    const qreal head = std::min(std::max(5.6 * width, 14 * scale), 0.45 * total);
    QPointF back = points.first();
    // Looks back from the tip for a point far enough away to give a steady direction; if none is,
    // the first point serves.
    for (qsizetype k = n - 1; k >= 0; --k) {
        if (length(points[k] - tip) >= 0.8 * head) {
            back = points[k];
            break;
        }
    }
    const qreal backward = std::atan2(tip.y() - back.y(), tip.x() - back.x()) + M_PI;
    const qreal wobble = 0.22 * width + 0.6 * scale;

    // Every draw below comes in a fixed order; changing it changes every existing arrow's look.
    const auto jitter = [&random](qreal spread) { return spread * (random.next() - 0.5); };
    QList<QPainterPath> passes;
    for (int pass = 0; pass < 2; ++pass) {
        const qreal amplitude = pass == 0 ? wobble : 0.8 * wobble;
        const qreal phase = 2 * M_PI * random.next();
        const qreal frequency = 1.2 + 1.3 * random.next();
        const qreal bow = total * (random.next() - 0.5) * 0.018;

        QList<QPointF> line;
        line.reserve(n);
        for (qsizetype k = 0; k < n; ++k) {
            const qreal t = qreal(k) / qreal(n - 1);
            const QPointF nk = normal(direction(points, k), 0.0001);
            // The bow fades to nothing at both ends, while the wave and the noise can shift them.
            // One draw is taken per point, so the number of points also affects the draws that
            // follow.
            const qreal offset = bow * std::sin(M_PI * t) + 0.6 * amplitude * std::sin(phase + 2 * M_PI * frequency * t)
                + 0.25 * amplitude * (random.next() - 0.5);
            line.append(points[k] + offset * nk);
        }
        if (pass == 1) {
            // x and y are jittered in separate statements because C++ doesn't fix the order in
            // which arguments are evaluated, and the draws must keep theirs.
            line.first().rx() += jitter(width);
            line.first().ry() += jitter(width);
        }

        QPainterPath path = windingPath();
        path.addPath(smoothPath(line));
        for (const qreal side : {1.0, -1.0}) {
            // With draws from 0 to 1 the barbs open by 0.38 to 0.46 radians and measure 0.92 to
            // 1.08 of the head.
            const qreal spread = 0.42 + 0.08 * (random.next() - 0.5);
            const qreal angle = backward + side * spread;
            const qreal barbLength = head * (0.92 + 0.16 * random.next());
            QPointF outer = tip + polar(barbLength, angle);
            outer.rx() += jitter(0.5 * width);
            outer.ry() += jitter(0.5 * width);
            QPointF inner = tip;
            inner.rx() += jitter(0.4 * width);
            inner.ry() += jitter(0.4 * width);
            QPointF control = (outer + inner) / 2;
            control.rx() += jitter(0.6 * width);
            control.ry() += jitter(0.6 * width);
            // Starts a separate stroke, so the barb isn't joined to the end of the shaft.
            path.moveTo(outer);
            path.quadTo(control, inner);
        }
        passes.append(path);
    }
    return passes;
}

std::optional<QPainterPath> lineArrowPath(const QList<QPointF> &points, qreal width, bool doubleHead)
{
    // Any polyline of length 2 or less is refused, not only a two-point one: an arrow whose
    // start and end coincide would otherwise show a stray head.
    if (points.size() < 2 || !Geometry::isFinite(points) || !std::isfinite(width)
        || !(cumulativeLengths(points).back() > 2))
        return std::nullopt;
    QPainterPath path = windingPath();
    path.moveTo(points.first());
    for (qsizetype k = 1; k < points.size(); ++k)
        path.lineTo(points[k]);

    // Width 4 gives 14.4; up to width 2.5 the minimum of 9 holds.
    const qreal barb = std::max<qreal>(9, 3.6 * width);
    // `from` must run from the tip outwards, as the first point a barb length away sets the
    // direction. That is why the end needs the reversed list and the start takes the points as
    // they are.
    const auto addHead = [&](QPointF tip, const QList<QPointF> &from) {
        QPointF reference = from.isEmpty() ? tip : from.last();
        for (const QPointF &p : from) {
            if (length(p - tip) >= barb) {
                reference = p;
                break;
            }
        }
        const qreal backward = std::atan2(tip.y() - reference.y(), tip.x() - reference.x()) + M_PI;
        for (const qreal angle : {backward + 0.48, backward - 0.48}) {
            path.moveTo(tip + polar(barb, angle));
            path.lineTo(tip);
        }
    };
    QList<QPointF> reversed(points.rbegin(), points.rend());
    addHead(points.last(), reversed);
    if (doubleHead)
        addHead(points.first(), points);
    return path;
}

QPainterPath calloutPath(QPointF center, qreal radius, QPointF tip)
{
    if (!Geometry::isFinite(center) || !Geometry::isFinite(tip) || !std::isfinite(radius))
        return windingPath();
    QPainterPath disc = windingPath();
    disc.addEllipse(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius));
    const auto tail = badgeTail(center, radius, tip);
    return tail ? filledUnion(disc, *tail) : disc;
}

QPainterPath bubbleTail(const QRectF &bubble, QPointF tip, qreal fontSize)
{
    if (!Geometry::isFinite(bubble) || !Geometry::isFinite(tip) || !std::isfinite(fontSize))
        return windingPath();
    const qreal cornerRadius = std::min(bubble.height() / 2, 0.3 * fontSize);
    QPointF anchor;
    QPointF halfBase;
    // Above or below wins over the sides, so a tip off a corner gets its tail on the top or bottom
    // edge.
    if (tip.y() > bubble.bottom() || tip.y() < bubble.top()) {
        const qreal hb = std::max(0.26 * fontSize, std::min(0.48 * fontSize, 0.12 * bubble.width()));
        const qreal lo = bubble.left() + cornerRadius + hb;
        const qreal hi = bubble.right() - cornerRadius - hb;
        // The base leans 0.6 of the way from the centre towards the tip, held clear of the rounded
        // corners. `std::clamp` is undefined when the limits cross, so a bubble too narrow for
        // them takes its centre.
        const qreal x = lo > hi ? bubble.center().x()
                                : std::clamp(bubble.center().x() + 0.6 * (tip.x() - bubble.center().x()), lo, hi);
        anchor = QPointF(x, tip.y() > bubble.bottom() ? bubble.bottom() : bubble.top());
        halfBase = QPointF(hb, 0);
    } else {
        const qreal hb = std::max(0.22 * fontSize, std::min(0.4 * fontSize, 0.22 * bubble.height()));
        const qreal lo = bubble.top() + cornerRadius + hb;
        const qreal hi = bubble.bottom() - cornerRadius - hb;
        // On a side edge the base stays level with the tip as far as the corners allow.
        const qreal y = lo > hi ? bubble.center().y() : std::clamp(tip.y(), lo, hi);
        anchor = QPointF(tip.x() > bubble.right() ? bubble.right() : bubble.left(), y);
        halfBase = QPointF(0, hb);
    }
    // The base reaches into the bubble, so the union with it shows no seam.
    const QPointF u = (tip - anchor) / std::max(length(tip - anchor), 0.001);
    const QPointF inner = anchor - 0.9 * cornerRadius * u;
    const QPointF a1 = anchor - halfBase;
    const QPointF a2 = anchor + halfBase;

    QPainterPath tail = windingPath();
    tail.moveTo(inner - halfBase);
    tail.lineTo(a1);
    // The midpoint of an edge lies half of `halfBase` off the axis; moving the control by 0.42
    // leaves 0.08, so both edges curve inwards to a slim point.
    tail.quadTo((a1 + tip) / 2 + 0.42 * halfBase, tip);
    tail.quadTo((tip + a2) / 2 - 0.42 * halfBase, a2);
    tail.lineTo(inner + halfBase);
    tail.closeSubpath();
    return tail;
}

} // namespace Renderer
