#include "editor/CanvasFrameCache.h"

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
// Annotations crowd some bands and leave others empty: with a few bands per thread, a thread
// done early takes another.
constexpr int bandsPerThread = 3;
// Room kept beyond the frame's size, so that a window resized a few points at a time does not
// make a new frame at every step.
constexpr int frameSlack = 64;

QRectF fromDevice(const QRect &device, qreal ratio)
{
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
}

QRect toDevice(const QRectF &r, qreal ratio)
{
    return QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect();
}

// The document with only the annotations whose reach meets an area of the image.
Document reaching(const Document &doc, const QList<QRectF> &reaches, const QRectF &area)
{
    Document part{doc.image, {}, doc.pixelScale};
    for (qsizetype i = 0; i < reaches.size(); ++i) {
        if (reaches[i].intersects(area))
            part.annotations.append(doc.annotations[i]);
    }
    return part;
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
    const qreal reach = CanvasBackdrop::reach(scene.beautify);
    const QRect whole = toDevice(frame.adjusted(-reach, -reach, reach, reach), ratio).intersected(toDevice(bounds, ratio));
    const QRect area = whole.intersected(toDevice(QRectF(dirty), ratio));
    if (area.isEmpty())
        return;
    refresh(FrameKey{frame, whole, ratio}, scene, scale);
    if (m_frameKey)
        painter.drawImage(fromDevice(area, ratio), m_frame, QRectF(area.translated(-whole.topLeft())));
}

// A frame laid elsewhere, or a scene changed everywhere, is drawn whole; otherwise only the
// changed part is drawn again.
void CanvasFrameCache::refresh(const FrameKey &key, const CanvasScene &scene, qreal scale)
{
    const std::optional<QRectF> changed = m_frameKey == key ? scene.changedSince(m_scene) : std::nullopt;
    m_scene = scene;
    if (!changed) {
        m_frameKey.reset();
        if (!reserve(key.area))
            return;
        m_frameKey = key;
        m_backdrop.prepare(key.frame.size(), key.ratio, scene.beautify);
        render(key.area, key, scene, scale);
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
    if (!patch.isEmpty())
        render(alongImageEdges(patch, key, scene, scale), key, scene, scale);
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

bool CanvasFrameCache::reserve(const QRect &area)
{
    const qint64 kept = qint64(m_frame.width()) * m_frame.height();
    const qint64 needed = qint64(area.width()) * area.height();
    // A frame that shrank to a quarter gives the memory back.
    if (m_frame.width() < area.width() || m_frame.height() < area.height() || kept > 4 * needed)
        m_frame = QImage(area.size() + QSize(frameSlack, frameSlack), QImage::Format_ARGB32_Premultiplied);
    return !m_frame.isNull();
}

// Each band is its own device over its rows of the kept frame, so offscreen work such as
// shadows is cut to it.
void CanvasFrameCache::render(const QRect &area, const FrameKey &key, const CanvasScene &scene, qreal scale)
{
    const Document &doc = scene.doc;
    const Renderer::Overlay &overlay = scene.overlay;
    const bool parallel = prepareEffects(scene);
    const int most = bandsPerThread * QThread::idealThreadCount();
    const int count = parallel ? std::clamp(area.height() / minimumBandHeight, 1, most) : 1;
    QList<QRect> bands;
    for (int i = 0; i < count; ++i) {
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        bands.append(QRect(area.left(), top, area.width(), bottom - top));
    }
    // Once for all bands: a text's reach takes laying out its text.
    QList<QRectF> reaches;
    for (const Annotation &a : doc.annotations)
        reaches.append(CanvasScene::reach(a, doc.pixelScale, overlay.pointScale));
    const qreal ratio = key.ratio;
    const QPointF imageOrigin = Renderer::imageRect(doc, scene.beautify).topLeft();
    uchar *const bits = m_frame.bits();
    const qsizetype stride = m_frame.bytesPerLine();
    const int depth = m_frame.depth() / 8;
    const auto renderBand = [&](const QRect &band) {
        // Only what can reach the band is drawn into it.
        const QRectF seen((QPointF(band.topLeft()) / ratio - key.frame.topLeft()) / scale - imageOrigin,
                          QSizeF(band.size()) / ratio / scale);
        const Document part = reaching(doc, reaches, seen);
        const QPoint at = band.topLeft() - key.area.topLeft();
        QImage rows(bits + at.y() * stride + at.x() * depth, band.width(), band.height(), stride, m_frame.format());
        rows.fill(Qt::transparent);
        QPainter ctx(&rows);
        ctx.setRenderHint(QPainter::Antialiasing);
        ctx.setRenderHint(QPainter::SmoothPixmapTransform);
        ctx.translate(-QPointF(band.topLeft()));
        ctx.scale(ratio, ratio);
        m_backdrop.draw(ctx, key.frame, scene.beautify);
        ctx.translate(key.frame.topLeft());
        ctx.scale(scale, scale);
        Renderer::draw(part, scene.beautify, m_effects, overlay, ctx);
    };
    if (count == 1)
        renderBand(bands.front());
    else
        QtConcurrent::blockingMap(bands, renderBand);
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
