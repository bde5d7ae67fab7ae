#pragma once

#include "document/BeautifySettings.h"
#include "document/Document.h"
#include "document/Palette.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <optional>

class EffectCache;
class QPainter;

// The one renderer of a document: the canvas and the exporter both draw through it, so the
// screen and the saved file agree pixel for pixel. Painters have their origin at the image's
// top-left corner with y down, in image pixels.
namespace Renderer {

// What the editor adds to a rendering. The default value is the final output: nothing of the
// editor is drawn.
struct Overlay {
    // Drawn above every document annotation: the shape being dragged out, or a text being edited.
    std::optional<Annotation> draft;
    // Left out of the document pass.
    std::optional<QUuid> hiddenID;
    // Gets the dashed selection box.
    std::optional<QUuid> selectedID;
    // The crop rectangle being edited, in image pixels.
    std::optional<QRectF> crop;
    // A draft with this id is drawn without its glyphs (a callout keeps its bubble).
    std::optional<QUuid> glyphlessID;
    // Gets its edit nodes.
    std::optional<QUuid> nodesFor;
    // Size factor of the edit nodes: one over the canvas's scale keeps them a constant size.
    qreal pointScale = 1.0;
};

// The beautify margin around the image, in image pixels; 0 without the frame.
qreal padding(const Document &document, const BeautifySettings &beautify);
// The image inside its margin.
QSizeF compositionSize(const Document &document, const BeautifySettings &beautify);
// Where the image lies in the composition.
QRectF imageRect(const Document &document, const BeautifySettings &beautify);

// Draws the whole composition into a painter whose user space is the composition's pixels,
// origin at its top-left corner.
void draw(const Document &document, const BeautifySettings &beautify, EffectCache &cache,
          const Overlay &overlay, QPainter &ctx);
void draw(const Document &document, const BeautifySettings &beautify, EffectCache &cache, QPainter &ctx);

// Fills the rectangle with the gradient's diagonal run and its soft top-left glow.
void drawGradient(const Palette::Gradient &gradient, const QRectF &rect, QPainter &ctx);

// Draws one annotation in its final look. drawText false leaves out the glyphs of a text
// annotation (the editor's inline field shows them instead); a step always shows its number.
void drawAnnotation(const Annotation &annotation, const Document &doc, EffectCache &cache, QPainter &ctx,
                    bool drawText);

// Path builders: pure geometry in image pixels. Every path fills with the non-zero rule.

// Tapered arrow along a polyline (tail first), swept-back head at the last point; nothing
// for fewer than two points, a length of 2 or less, or coordinates that are not finite (as for
// every builder here).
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
