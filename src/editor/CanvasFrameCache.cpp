#include "editor/CanvasFrameCache.h"

#include "editor/CanvasBackdrop.h"

#include "document/Draw.h"
#include "document/EffectCache.h"

#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <set>

namespace {

// Bands of the composition are at least this many device pixels high, so that small repaints
// stay on the GUI thread.
constexpr int minimumBandHeight = 96;

QRectF fromDevice(const QRect &device, qreal ratio)
{
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
}

QRect toDevice(const QRectF &r, qreal ratio)
{
    return QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect();
}

} // namespace

CanvasFrameCache::CanvasFrameCache(EffectCache &effects)
    : m_effects(effects)
{
}

void CanvasFrameCache::draw(QPainter &painter, const QRectF &frame, const QRectF &bounds, const QRect &dirty,
                            const CanvasScene &scene, qreal scale)
{
    const qreal ratio = Draw::deviceScale(painter);
    const QRect whole = toDevice(frame, ratio).intersected(toDevice(bounds, ratio));
    const QRect area = whole.intersected(toDevice(QRectF(dirty), ratio));
    if (area.isEmpty())
        return;
    refresh(FrameKey{frame, whole, ratio}, scene, scale);
    for (const Band &band : std::as_const(m_frame)) {
        const QRect part = band.rect.intersected(area);
        if (!part.isEmpty())
            painter.drawImage(fromDevice(part, ratio), band.image, QRectF(part.translated(-band.rect.topLeft())));
    }
}

// A frame laid elsewhere, or a scene changed everywhere, is drawn whole; otherwise only the
// changed part is drawn again and copied into the kept bands.
void CanvasFrameCache::refresh(const FrameKey &key, const CanvasScene &scene, qreal scale)
{
    const std::optional<QRectF> changed = m_frameKey == key ? scene.changedSince(m_scene) : std::nullopt;
    m_scene = scene;
    if (!changed) {
        m_frame = renderBands(key.area, key, scene, scale);
        m_frameKey = key;
    } else if (!changed->isEmpty()) {
        patch(*changed, key, scene, scale);
    }
}

void CanvasFrameCache::patch(const QRectF &changed, const FrameKey &key, const CanvasScene &scene, qreal scale)
{
    const QPointF imageOrigin = Renderer::imageRect(scene.doc, scene.beautify).topLeft();
    const QRectF view(key.frame.topLeft() + (changed.topLeft() + imageOrigin) * scale, changed.size() * scale);
    // A pixel of margin for the antialiased edge of what the rounding cuts.
    const QRect patch = toDevice(view, key.ratio).adjusted(-1, -1, 1, 1).intersected(key.area);
    if (patch.isEmpty())
        return;
    for (const Band &drawn : renderBands(alongImageEdges(patch, key, scene, scale), key, scene, scale)) {
        for (Band &kept : m_frame) {
            const QRect part = kept.rect.intersected(drawn.rect);
            if (part.isEmpty())
                continue;
            QPainter ctx(&kept.image);
            ctx.setCompositionMode(QPainter::CompositionMode_Source);
            ctx.drawImage(part.topLeft() - kept.rect.topLeft(), drawn.image, part.translated(-drawn.rect.topLeft()));
        }
    }
}

// The raster engine antialiases the top and bottom edges of the image's clip differently in a
// device that holds none of its rounded corners, so a part that reaches one of those edges is
// drawn across the whole width.
QRect CanvasFrameCache::alongImageEdges(QRect patch, const FrameKey &key, const CanvasScene &scene, qreal scale)
{
    const QRectF image = Renderer::imageRect(scene.doc, scene.beautify);
    const QRect edges = toDevice(QRectF(key.frame.topLeft() + image.topLeft() * scale, image.size() * scale), key.ratio);
    const auto crosses = [](int from, int to, int line) { return from <= line + 1 && to >= line - 1; };
    if (crosses(patch.top(), patch.bottom(), edges.top()) || crosses(patch.top(), patch.bottom(), edges.bottom())) {
        patch.setLeft(key.area.left());
        patch.setRight(key.area.right());
    }
    return patch;
}

// Each band is its own device, so offscreen work such as shadows is cut to it.
QList<CanvasFrameCache::Band> CanvasFrameCache::renderBands(const QRect &area, const FrameKey &key,
                                                            const CanvasScene &scene, qreal scale)
{
    const Document &doc = scene.doc;
    const Renderer::Overlay &overlay = scene.overlay;
    const bool parallel = prepareEffects(scene);
    const int count = parallel ? std::clamp(area.height() / minimumBandHeight, 1, QThread::idealThreadCount()) : 1;
    QList<Band> bands;
    for (int i = 0; i < count; ++i) {
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        bands.append({QRect(area.left(), top, area.width(), bottom - top), {}});
    }
    const qreal ratio = key.ratio;
    const QPointF imageOrigin = Renderer::imageRect(doc, scene.beautify).topLeft();
    const auto render = [&](Band &band) {
        // Only what can reach the band is drawn into it.
        const QRectF seen((QPointF(band.rect.topLeft()) / ratio - key.frame.topLeft()) / scale - imageOrigin,
                          QSizeF(band.rect.size()) / ratio / scale);
        const Document part = reaching(doc, seen, overlay.pointScale);
        band.image = QImage(band.rect.size(), QImage::Format_ARGB32_Premultiplied);
        band.image.fill(Qt::transparent);
        QPainter ctx(&band.image);
        ctx.setRenderHint(QPainter::Antialiasing);
        ctx.setRenderHint(QPainter::SmoothPixmapTransform);
        ctx.translate(-QPointF(band.rect.topLeft()));
        ctx.scale(ratio, ratio);
        CanvasBackdrop::drawCard(ctx, key.frame, scene.beautify);
        ctx.translate(key.frame.topLeft());
        ctx.scale(scale, scale);
        Renderer::draw(part, scene.beautify, m_effects, overlay, ctx);
    };
    if (count == 1)
        render(bands.front());
    else
        QtConcurrent::blockingMap(bands, render);
    return bands;
}

// The document with only the annotations that may reach into an area of the image.
Document CanvasFrameCache::reaching(const Document &doc, const QRectF &area, qreal pointScale)
{
    Document part{doc.image, {}, doc.pixelScale};
    for (const Annotation &a : doc.annotations) {
        if (CanvasScene::reach(a, doc.pixelScale, pointScale).intersects(area))
            part.annotations.append(a);
    }
    return part;
}

// The blurred and pixelated copies are made here, once, so that the bands only read them.
// Returns false when one cannot be made: the bands must not all try again at once.
bool CanvasFrameCache::prepareEffects(const CanvasScene &scene)
{
    const Document &doc = scene.doc;
    std::set<BlurStyle> styles;
    for (const Annotation &a : doc.annotations) {
        if (a.kind == AnnotationKind::blur)
            styles.insert(a.blurStyle);
    }
    if (scene.overlay.draft && scene.overlay.draft->kind == AnnotationKind::blur)
        styles.insert(scene.overlay.draft->blurStyle);
    return std::ranges::all_of(
        styles, [&](BlurStyle style) { return m_effects.image(style, doc.image, doc.pixelScale).has_value(); });
}
