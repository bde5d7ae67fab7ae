#include "document/Color.h"
#include "document/Draw.h"
#include "document/EffectCache.h"
#include "document/AnnotationOutlines.h"
#include "document/Renderer.h"
#include "document/Shadow.h"
#include "document/TextLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace Renderer {
namespace {

// Brackets one change of graphics state, so nothing leaks into the next object drawn.
class SavedState {
public:
    explicit SavedState(QPainter &ctx) : m_ctx(ctx) { m_ctx.save(); }
    ~SavedState() { m_ctx.restore(); }
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;

private:
    QPainter &m_ctx;
};

// What every kind's drawing needs besides the annotation itself.
struct Scene {
    const Document &doc;
    EffectCache &cache;
    QPainter &ctx;
    qreal ps; // image pixels per point
};

QPen roundPen(const QColor &color, qreal width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    return QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

// Black at 0.32, 1.2 points down, soft over 3.5 points, in device pixels at the current zoom.
Shadow annotationShadow(const Scene &scene)
{
    const qreal ds = Draw::deviceScale(scene.ctx);
    return Shadow{QColor::fromRgbF(0, 0, 0, 0.32), QPointF(0, 1.2 * scene.ps * ds), 3.5 * scene.ps * ds};
}

QRectF strokeBounds(const QPainterPath &path, qreal width)
{
    return path.boundingRect().adjusted(-width, -width, width, width);
}

// One drawing operation, filling with `brush` and then stroking with `pen` (either may be
// empty), with `shadow` under the whole of it.
void drawPath(QPainter &ctx, const QPainterPath &path, const QBrush &brush, const QPen &pen, const Shadow &shadow)
{
    shadow.draw(ctx, strokeBounds(path, pen.style() == Qt::NoPen ? 0 : pen.widthF()), [&](QPainter &p) {
        p.setBrush(brush);
        p.setPen(pen);
        p.drawPath(path);
    });
}

void strokePath(QPainter &ctx, const QPainterPath &path, const QPen &pen, const Shadow &shadow)
{
    drawPath(ctx, path, Qt::NoBrush, pen, shadow);
}

// White fading out from the top of the band down to its middle, inside `clip`: lightens the
// top half of a badge or bubble. The gradient is not extended beyond its two ends.
void drawGloss(QPainter &ctx, const QPainterPath &clip, qreal top, qreal middle, qreal alpha)
{
    SavedState state(ctx);
    ctx.setClipPath(clip, Qt::IntersectClip);
    QLinearGradient gradient(QPointF(0, top), QPointF(0, middle));
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, alpha));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    const QRectF area = clip.boundingRect();
    ctx.fillRect(QRectF(area.left(), top, area.width(), middle - top), gradient);
}

// Halo, then fill: the body of a badge or bubble. The white halo shows half outside the shape,
// under the annotation shadow. It strokes the body and the tail each whole (`outlines`): what
// lies inside the other part ends under the opaque fill, so what shows is the halo of their
// union, without stroking the flattened polygon that the union is, which costs far more.
void drawBody(const Scene &scene, const QPainterPath &shape, const QPainterPath &outlines, qreal haloWidth,
              const QColor &color)
{
    strokePath(scene.ctx, outlines, roundPen(QColor::fromRgbF(1, 1, 1, 0.95), 2 * haloWidth), annotationShadow(scene));
    scene.ctx.fillPath(shape, color);
}

QPainterPath withOutline(QPainterPath body, const std::optional<QPainterPath> &tail)
{
    if (tail)
        body.addPath(*tail);
    return body;
}

void drawArrow(const Annotation &a, const Scene &scene)
{
    const QList<QPointF> samples = a.curveSamples(48);
    const qreal lw = a.lineWidth;
    switch (a.arrowStyle) {
    case ArrowStyle::sketch: {
        const QPen pen = roundPen(a.color, std::max(0.72 * lw, 1.2 * scene.ps));
        for (const QPainterPath &pass : sketchArrowPaths(samples, lw, scene.ps, a.id))
            scene.ctx.strokePath(pass, pen);
        return;
    }
    case ArrowStyle::outline:
        if (const auto path = arrowPath(samples, 1.5 * lw))
            drawPath(scene.ctx, *path, Qt::white, roundPen(a.color, std::max(1.5 * scene.ps, 0.32 * lw)),
                     annotationShadow(scene));
        return;
    case ArrowStyle::filled:
        // The thin stroke with round joins softens the corners.
        if (const auto path = arrowPath(samples, lw))
            drawPath(scene.ctx, *path, a.color, roundPen(a.color, 0.35 * lw), annotationShadow(scene));
        return;
    case ArrowStyle::line:
    case ArrowStyle::double_:
        if (const auto path = lineArrowPath(samples, lw, a.arrowStyle == ArrowStyle::double_))
            strokePath(scene.ctx, *path, roundPen(a.color, lw), annotationShadow(scene));
        return;
    }
}

void drawRectangleOrEllipse(const Annotation &a, const Scene &scene)
{
    const QRectF r = a.rect();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (a.kind == AnnotationKind::rectangle) {
        const qreal corner = std::min(2 * scene.ps + 1.4 * a.lineWidth, 0.5 * std::min(r.width(), r.height()));
        path.addRoundedRect(r, corner, corner);
    } else {
        path.addEllipse(r);
    }
    if (a.filled)
        drawPath(scene.ctx, path, a.color, Qt::NoPen, annotationShadow(scene));
    else
        strokePath(scene.ctx, path, roundPen(a.color, a.lineWidth), annotationShadow(scene));
}

void drawLine(const Annotation &a, const Scene &scene)
{
    QPainterPath path(a.start);
    if (a.control)
        path.quadTo(*a.control, a.end);
    else
        path.lineTo(a.end);
    strokePath(scene.ctx, path, roundPen(a.color, a.lineWidth), annotationShadow(scene));
}

void drawPen(const Annotation &a, const Scene &scene)
{
    if (!a.points.isEmpty())
        strokePath(scene.ctx, smoothPath(a.points), roundPen(a.color, a.lineWidth), annotationShadow(scene));
}

// Multiplied over the image, so the text underneath shows through darker, like a marker.
void drawHighlighter(const Annotation &a, const Scene &scene)
{
    if (a.points.isEmpty())
        return;
    scene.ctx.setCompositionMode(QPainter::CompositionMode_Multiply);
    scene.ctx.setOpacity(0.42);
    scene.ctx.strokePath(smoothPath(a.points), roundPen(a.color, 5 * a.lineWidth, Qt::SquareCap));
}

void drawGlyphs(const Annotation &a, QTextLayout &layout, QPainter &ctx)
{
    ctx.setPen(a.textAttributes().foreground);
    layout.draw(&ctx, a.start);
}

// Where the laid-out lines have text: a layout's own bounding rectangle spans the full wrap
// width, which for a block without a box width is the layout limit.
QRectF inkArea(const QTextLayout &layout)
{
    QRectF area;
    for (int i = 0; i < layout.lineCount(); ++i)
        area |= layout.lineAt(i).naturalTextRect();
    return area;
}

void drawPlainText(const Annotation &a, const Scene &scene, bool drawText)
{
    if (a.text.isEmpty() || !drawText)
        return;
    QTextLayout layout;
    a.layOutText(layout);
    // A light glow behind dark text and a dark one behind light text keep it readable on any
    // background.
    const qreal ds = Draw::deviceScale(scene.ctx);
    const QColor glow = luminance(a.color) > 0.62 ? QColor::fromRgbF(0, 0, 0, 0.55) : QColor::fromRgbF(1, 1, 1, 0.7);
    const qreal overhang = 0.5 * a.fontSize; // glyphs may reach a little beyond their lines
    const QRectF glyphs = inkArea(layout).translated(a.start);
    Shadow{glow, QPointF(0, 0), 2.5 * scene.ps * ds}.draw(
        scene.ctx, glyphs.adjusted(-overhang, -overhang, overhang, overhang),
        [&](QPainter &p) { drawGlyphs(a, layout, p); });
}

void drawCallout(const Annotation &a, const Scene &scene, bool drawText)
{
    if (a.text.isEmpty()) // no empty bubble
        return;
    const qreal fs = a.fontSize;
    const QRectF bubble = a.textBubble();
    const qreal corner = std::min(bubble.height() / 2, 0.3 * fs);
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRoundedRect(bubble, corner, corner);
    const auto tail = a.hasPointer() ? std::optional(bubbleTail(bubble, *a.pointer, fs)) : std::nullopt;
    const QPainterPath shape = tail ? filledUnion(body, *tail) : body;
    drawBody(scene, shape, withOutline(body, tail), std::max(0.055 * fs, 1.5 * scene.ps), a.color);
    drawGloss(scene.ctx, shape, bubble.top(), bubble.center().y(), 0.16);
    if (!drawText)
        return;
    QTextLayout layout;
    a.layOutText(layout);
    drawGlyphs(a, layout, scene.ctx);
}

void drawStep(const Annotation &a, const Scene &scene)
{
    const qreal r = a.stepRadius();
    const QPointF c = a.start;
    QPainterPath disc;
    disc.setFillRule(Qt::WindingFill);
    disc.addEllipse(c, r, r);
    const auto tail = a.hasPointer() ? badgeTail(c, r, *a.pointer) : std::nullopt;
    const QPainterPath shape = a.hasPointer() ? calloutPath(c, r, *a.pointer) : disc;
    drawBody(scene, shape, withOutline(disc, tail), std::max(0.1 * r, 1.5 * scene.ps), a.color);
    drawGloss(scene.ctx, disc, c.y() - r, c.y(), 0.22); // the tail gets no gloss

    // The number shows whatever drawText says, centred on the badge.
    QTextLayout layout;
    const TextAttributes number{Draw::roundedFont(1.12 * r, QFont::Bold), contrasting(a.color), 1};
    const QSizeF size = TextLayout::layOut(layout, QString::number(a.number), number, QSizeF(1e5, 1e5));
    scene.ctx.setPen(number.foreground);
    layout.draw(&scene.ctx, c - QPointF(size.width() / 2, size.height() / 2));
}

void drawBlurRegion(const Annotation &a, const Scene &scene)
{
    const QRectF r = a.rect();
    if (r.width() <= 1 || r.height() <= 1)
        return;
    const auto processed = scene.cache.image(a.blurStyle, scene.doc.image, scene.ps);
    if (!processed)
        return;
    // The copy lines up pixel for pixel with the image; drawn without interpolation, the
    // pixel blocks stay sharp.
    QPainterPath clip;
    clip.addRoundedRect(r, 4 * scene.ps, 4 * scene.ps);
    scene.ctx.setClipPath(clip, Qt::IntersectClip);
    scene.ctx.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Draw::image(*processed, QRectF(QPointF(0, 0), scene.doc.imageSize()), scene.ctx);
}

void drawImage(const Annotation &a, const Scene &scene)
{
    const QRectF r = a.rect();
    if (!a.image || r.width() <= 1 || r.height() <= 1)
        return;
    const qreal ps = scene.ps;
    const qreal corner = std::min(0.08 * std::min(r.width(), r.height()), 10 * ps);
    QPainterPath card;
    card.setFillRule(Qt::WindingFill);
    card.addRoundedRect(r, corner, corner);

    // The white card carries the picture's shadow.
    const qreal ds = Draw::deviceScale(scene.ctx);
    drawPath(scene.ctx, card, Qt::white, Qt::NoPen,
             Shadow{QColor::fromRgbF(0, 0, 0, 0.3), QPointF(0, 4 * ps * ds), 14 * ps * ds});
    {
        SavedState state(scene.ctx);
        scene.ctx.setClipPath(card, Qt::IntersectClip);
        scene.ctx.setRenderHint(QPainter::SmoothPixmapTransform, true);
        Draw::image(*a.image, r, scene.ctx);
    }
    scene.ctx.strokePath(card, roundPen(QColor::fromRgbF(1, 1, 1, 0.5), ps));
}

} // namespace

void drawAnnotation(const Annotation &annotation, const Document &doc, EffectCache &cache, QPainter &ctx, bool drawText)
{
    SavedState state(ctx);
    ctx.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Scene scene{doc, cache, ctx, doc.pixelScale};
    switch (annotation.kind) {
    case AnnotationKind::arrow:
        drawArrow(annotation, scene);
        break;
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        drawRectangleOrEllipse(annotation, scene);
        break;
    case AnnotationKind::line:
        drawLine(annotation, scene);
        break;
    case AnnotationKind::pen:
        drawPen(annotation, scene);
        break;
    case AnnotationKind::highlighter:
        drawHighlighter(annotation, scene);
        break;
    case AnnotationKind::text:
        if (annotation.filled)
            drawCallout(annotation, scene, drawText);
        else
            drawPlainText(annotation, scene, drawText);
        break;
    case AnnotationKind::step:
        drawStep(annotation, scene);
        break;
    case AnnotationKind::blur:
        drawBlurRegion(annotation, scene);
        break;
    case AnnotationKind::image:
        drawImage(annotation, scene);
        break;
    }
}

} // namespace Renderer
