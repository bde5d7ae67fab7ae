#pragma once

#include "document/Document.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>

class EffectCache;
class QPainter;

// The one renderer of a document: the canvas and the exporter both draw through it, so the
// screen and the saved file agree pixel for pixel. Painters have their origin at the image's
// top-left corner with y down, in image pixels.
namespace Renderer {

// Draws one annotation in its final look. drawText false leaves out the glyphs of a text
// annotation (the editor's inline field shows them instead); a step always shows its number.
void drawAnnotation(const Annotation &annotation, const Document &doc, EffectCache &cache, QPainter &ctx,
                    bool drawText);

// Path builders: pure geometry in image pixels. Every path fills with the non-zero rule.

// Tapered arrow along a polyline (tail first), swept-back head at the last point; nothing
// for fewer than two points or a length of 2 or less.
std::optional<QPainterPath> arrowPath(const QList<QPointF> &points, qreal width);

// Open path through the points, smoothed with midpoint quadratics; one point gives a dot.
QPainterPath smoothPath(const QList<QPointF> &points);

// The hand-drawn arrow: two wobbly passes, each a shaft and two barbs, whose jitter comes
// from `seed` alone; empty for a length of 2 or less.
QList<QPainterPath> sketchArrowPaths(const QList<QPointF> &points, qreal width, qreal scale, const QUuid &seed);

// Open shaft with open barbs at the tip, and at the tail too when doubleHead is set.
std::optional<QPainterPath> lineArrowPath(const QList<QPointF> &points, qreal width, bool doubleHead);

// A disc joined with a pointed tail towards the tip, or the disc alone when the tip is close.
QPainterPath calloutPath(QPointF center, qreal radius, QPointF tip);

// The tail polygon of a callout bubble, from its edge (reaching into it) to the tip.
QPainterPath bubbleTail(const QRectF &bubble, QPointF tip, qreal fontSize);

} // namespace Renderer
