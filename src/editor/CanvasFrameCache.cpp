#include "editor/CanvasFrameCache.h"

#include "document/Draw.h"
#include "document/Geometry.h"
#include "document/Renderer.h"
#include "editor/EditorModel.h"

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

CanvasFrameCache::CanvasFrameCache(EditorModel *model)
    : m_model(model)
{
}

void CanvasFrameCache::draw(QPainter &painter, const QRectF &frame, const QRectF &bounds, const QRect &dirty,
                            const Renderer::Overlay &overlay, qreal scale, bool keep)
{
    const qreal ratio = Draw::deviceScale(painter);
    const QRect whole = toDevice(frame, ratio).intersected(toDevice(bounds, ratio));
    const QRect area = whole.intersected(toDevice(QRectF(dirty), ratio));
    if (area.isEmpty())
        return;
    QList<Band> bands;
    if (keep) {
        const FrameKey key{m_modelVersion, whole, ratio};
        if (m_frameKey != key) {
            m_frame = renderBands(whole, frame, ratio, overlay, scale);
            m_frameKey = key;
        }
        bands = m_frame;
    } else {
        m_frameKey.reset();
        m_frame.clear();
        bands = renderBands(area, frame, ratio, overlay, scale);
    }
    for (const Band &band : bands) {
        const QRect part = band.rect.intersected(area);
        if (!part.isEmpty())
            painter.drawImage(fromDevice(part, ratio), band.image, QRectF(part.translated(-band.rect.topLeft())));
    }
}

// Each band is its own device, so offscreen work such as shadows is cut to it.
QList<CanvasFrameCache::Band> CanvasFrameCache::renderBands(const QRect &area, const QRectF &frame, qreal ratio,
                                                            const Renderer::Overlay &overlay, qreal scale)
{
    const Document &doc = m_model->doc();
    const bool parallel = prepareEffects(doc, overlay);
    const int count = parallel ? std::clamp(area.height() / minimumBandHeight, 1, QThread::idealThreadCount()) : 1;
    QList<Band> bands;
    for (int i = 0; i < count; ++i) {
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        bands.append({QRect(area.left(), top, area.width(), bottom - top), {}});
    }
    const QPointF imageOrigin = Renderer::imageRect(doc, m_model->beautify()).topLeft();
    const auto render = [&](Band &band) {
        // Only what can reach the band is drawn into it.
        const QRectF seen((QPointF(band.rect.topLeft()) / ratio - frame.topLeft()) / scale - imageOrigin,
                          QSizeF(band.rect.size()) / ratio / scale);
        const Document part = reaching(doc, seen, overlay.pointScale);
        band.image = QImage(band.rect.size(), QImage::Format_ARGB32_Premultiplied);
        band.image.fill(Qt::transparent);
        QPainter ctx(&band.image);
        ctx.setRenderHint(QPainter::Antialiasing);
        ctx.setRenderHint(QPainter::SmoothPixmapTransform);
        ctx.translate(-QPointF(band.rect.topLeft()));
        ctx.scale(ratio, ratio);
        ctx.translate(frame.topLeft());
        ctx.scale(scale, scale);
        Renderer::draw(part, m_model->beautify(), m_model->cache(), overlay, ctx);
    };
    if (count == 1)
        render(bands.front());
    else
        QtConcurrent::blockingMap(bands, render);
    return bands;
}

// The document with only the annotations whose drawing, shadow and edit nodes included, may
// reach into an area of the image.
Document CanvasFrameCache::reaching(const Document &doc, const QRectF &area, qreal pointScale)
{
    Document part{doc.image, {}, doc.pixelScale};
    for (const Annotation &a : doc.annotations) {
        const qreal reach = 4 * a.lineWidth + a.fontSize + 32 * doc.pixelScale + 16 * pointScale;
        if (Geometry::grown(a.bounds(), reach).intersects(area))
            part.annotations.append(a);
    }
    return part;
}

// The blurred and pixelated copies are made here, once, so that the bands only read them.
// Returns false when one cannot be made: the bands must not all try again at once.
bool CanvasFrameCache::prepareEffects(const Document &doc, const Renderer::Overlay &overlay)
{
    std::set<BlurStyle> styles;
    for (const Annotation &a : doc.annotations) {
        if (a.kind == AnnotationKind::blur)
            styles.insert(a.blurStyle);
    }
    if (overlay.draft && overlay.draft->kind == AnnotationKind::blur)
        styles.insert(overlay.draft->blurStyle);
    return std::ranges::all_of(styles, [&](BlurStyle style) {
        return m_model->cache().image(style, doc.image, doc.pixelScale).has_value();
    });
}
