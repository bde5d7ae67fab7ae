#include "document/Renderer.h"

#include "document/Draw.h"
#include "document/EditNodes.h"
#include "document/Geometry.h"
#include "document/Shadow.h"

#include <QLinearGradient>
#include <QMutex>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

bool isOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return false;
    // Document images never change, so the answer for the last one is kept; the canvas asks
    // from several threads at once.
    static QMutex mutex;
    static std::pair<qint64, bool> last{0, false};
    const QMutexLocker lock(&mutex);
    if (last.first != image.cacheKey()) {
        bool opaque = true;
        for (int y = 0; y < image.height() && opaque; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            opaque = std::all_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
        }
        last = {image.cacheKey(), opaque};
    }
    return last.second;
}

// The gradient over the whole composition. An opaque image hides what lies under it, so there
// the gradient is only filled around the image and a little into its antialiased edge.
void drawBackground(const Palette::Gradient &gradient, const QSizeF &size, const QImage &image,
                    const QRectF &imageRect, qreal radius, QPainter &ctx)
{
    const QRectF whole(QPointF(0, 0), size);
    ctx.save();
    if (isOpaque(image)) {
        const qreal edge = 2 / Draw::deviceScale(ctx);
        const QRectF inner = imageRect.adjusted(edge, edge, -edge, -edge);
        QPainterPath around;
        around.setFillRule(Qt::OddEvenFill);
        around.addRect(whole);
        if (inner.isValid())
            around.addPath(roundedRect(inner, std::max(radius - edge, 0.0)));
        ctx.setClipPath(around, Qt::IntersectClip);
    }
    Renderer::drawGradient(gradient, whole, ctx);
    ctx.restore();
}

struct FrameShadow {
    QSizeF size;
    qreal radius = 0;
    qreal blur = 0;
    int step = 1;
    qreal margin = 0;
    QImage layer;
};

// The shadow alone, without the shape and not yet offset, of a rounded rectangle of `size`
// device pixels whose top-left corner lies at (0, 0). The blur runs over tens of pixels, so the
// layer is made at 1/step of the device resolution; the canvas redraws the same frame many
// times, so the last one is kept. The canvas draws in bands on several threads: the first to
// come makes it, the others wait.
FrameShadow frameShadow(const QSizeF &size, qreal radius, qreal blur)
{
    static QMutex mutex;
    static FrameShadow cached;
    const QMutexLocker lock(&mutex);
    const int step = blur >= 16 ? int(std::min(blur / 16, 8.0)) : 1;
    if (cached.layer.isNull() || cached.size != size || cached.radius != radius || cached.blur != blur) {
        const qreal margin = 1.5 * blur + 2 * step;
        const QSizeF layer = (size + QSizeF(2 * margin, 2 * margin)) / step;
        // Only the shadow: a shape drawn at this resolution would leave a dark rim along the
        // image's edge, where the layer is cut.
        const Shadow shadow{QColor::fromRgbF(0, 0, 0, 0.38), QPointF(0, 0), blur / step};
        cached = FrameShadow{size, radius, blur, step, margin,
                             shadow.castRoundedRect(QSize(qCeil(layer.width()), qCeil(layer.height())),
                                                    QRectF(QPointF(margin, margin) / step, size / step),
                                                    radius / step)
                                 .stretched()};
    }
    return cached;
}

// The soft shadow of the image's rounded rectangle. Only the part outside it is painted, so
// that transparent pixels of the image show the background and not a black fill under them.
void drawImageShadow(const QRectF &image, qreal radius, qreal pixelScale, QPainter &ctx)
{
    const qreal ds = Draw::deviceScale(ctx);
    // Sizes from the scale alone: every band of the canvas, whatever its place, asks for the
    // same layer.
    const QPointF origin = ctx.deviceTransform().map(image.topLeft());
    // A shadow of an infinite blur would be a layer of infinite size.
    const qreal blur = 44 * pixelScale * ds;
    if (!std::isfinite(blur) || !Geometry::isFinite(origin))
        return;
    const FrameShadow shadow = frameShadow(image.size() * ds, radius * ds, blur);
    // Offset at full resolution: within the layer, a drawing at a fraction of a pixel would be
    // rounded to a whole one, that is to several device pixels.
    const QPointF offset(0, 14 * pixelScale * ds);

    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    const qreal reach = (shadow.margin + offset.y()) / ds;
    outside.addRect(image.adjusted(-reach, -reach, reach, reach));
    outside.addPath(roundedRect(image, radius));
    // Device pixels over the device pixel ratio: the painter's untransformed units.
    const qreal dpr = ctx.device()->devicePixelRatio();
    const QRectF target((origin + offset - QPointF(shadow.margin, shadow.margin)) / dpr,
                        QSizeF(shadow.layer.size()) * shadow.step / dpr);
    ctx.save();
    ctx.setClipPath(outside, Qt::IntersectClip);
    ctx.setTransform(QTransform());
    ctx.setRenderHint(QPainter::SmoothPixmapTransform);
    ctx.drawImage(target, shadow.layer);
    ctx.restore();
}

void drawSelectionBox(const Annotation &annotation, QPainter &ctx)
{
    const qreal ds = Draw::deviceScale(ctx);
    const qreal width = 1.5 / ds;
    QPen pen(Palette::brand(), width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in pen widths.
    pen.setDashPattern({5 / ds / width, 4 / ds / width});
    ctx.save();
    ctx.setPen(pen);
    ctx.setBrush(Qt::NoBrush);
    ctx.drawRect(annotation.bounds());
    ctx.restore();
}

void drawBorder(const QRectF &image, qreal radius, qreal pixelScale, QPainter &ctx)
{
    const qreal inset = 0.5 * pixelScale;
    ctx.save();
    ctx.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.22), pixelScale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    ctx.setBrush(Qt::NoBrush);
    ctx.drawPath(roundedRect(image.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0)));
    ctx.restore();
}

} // namespace

namespace Renderer {

qreal padding(const Document &document, const BeautifySettings &beautify)
{
    // std::round takes halves away from zero.
    return beautify.enabled ? std::round(document.pixelScale * beautify.padding) : 0;
}

QSizeF compositionSize(const Document &document, const BeautifySettings &beautify)
{
    const qreal p = padding(document, beautify);
    return document.imageSize() + QSizeF(2 * p, 2 * p);
}

QRectF imageRect(const Document &document, const BeautifySettings &beautify)
{
    const qreal p = padding(document, beautify);
    return QRectF(QPointF(p, p), document.imageSize());
}

void draw(const Document &document, const BeautifySettings &beautify, EffectCache &cache, QPainter &ctx)
{
    draw(document, beautify, cache, Overlay(), ctx);
}

void draw(const Document &d, const BeautifySettings &b, EffectCache &cache, const Overlay &o, QPainter &ctx)
{
    const qreal ps = d.pixelScale;
    const qreal p = padding(d, b);
    const QRectF image = imageRect(d, b);
    const qreal radius = b.enabled ? ps * b.cornerRadius : 0;
    const QPainterPath shape = roundedRect(image, radius);

    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    if (b.enabled) {
        const QList<Palette::Gradient> &gradients = Palette::gradients();
        if (b.gradient >= 0 && b.gradient < gradients.size())
            drawBackground(gradients[b.gradient], compositionSize(d, b), d.image, image, radius, ctx);
        if (b.shadow)
            drawImageShadow(image, radius, ps, ctx);
    }

    ctx.save();
    ctx.setClipPath(shape, Qt::IntersectClip);
    ctx.setRenderHint(QPainter::SmoothPixmapTransform);
    Draw::image(d.image, image, ctx);
    ctx.translate(p, p);
    for (const Annotation &annotation : d.annotations) {
        if (annotation.id != o.hiddenID)
            drawAnnotation(annotation, d, cache, ctx, true);
    }
    if (o.draft)
        drawAnnotation(*o.draft, d, cache, ctx, o.draft->id != o.glyphlessID);
    if (const Annotation *selected = d.find(o.selectedID))
        drawSelectionBox(*selected, ctx);
    if (const Annotation *noded = d.find(o.nodesFor); noded && noded->hasNodes())
        drawNodes(*noded, o.pointScale, ctx);
    if (o.crop)
        drawCropOverlay(*o.crop, d.imageSize(), ctx);
    ctx.restore();

    if (b.enabled && b.border)
        drawBorder(image, radius, ps, ctx);
    ctx.restore();
}

void drawGradient(const Palette::Gradient &gradient, const QRectF &rect, QPainter &ctx)
{
    if (gradient.colors.isEmpty())
        return;
    const QLinearGradient run = Draw::diagonalGradient(gradient.colors, rect);

    const QPointF centre(rect.left() + 0.18 * rect.width(), rect.top() + 0.1 * rect.height());
    QRadialGradient glow(centre, 0.7 * std::max(rect.width(), rect.height()));
    glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22));
    glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));

    ctx.save();
    ctx.setClipRect(rect, Qt::IntersectClip);
    ctx.fillRect(rect, run);
    ctx.fillRect(rect, glow);
    ctx.restore();
}

} // namespace Renderer
