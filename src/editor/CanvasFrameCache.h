#pragma once

#include "editor/CanvasScene.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <optional>

class EffectCache;
class QPainter;

// Draws the canvas's composition on its card through the renderer, in horizontal bands side by side on the
// worker threads, and keeps the frame: a later paint draws again only the part in which the
// scene changed, so a drag costs the area it touches and exposes only copy.
class CanvasFrameCache {
public:
    explicit CanvasFrameCache(EffectCache &effects);

    // Paints the part of the composition that lies in `dirty` and `bounds` (view points). The
    // composition is laid at `frame` and drawn `scale` view points per pixel.
    void draw(QPainter &painter, const QRectF &frame, const QRectF &bounds, const QRect &dirty,
              const CanvasScene &scene, qreal scale);

private:
    // One horizontal strip of the composition, in device pixels, and what was drawn into it.
    struct Band {
        QRect rect;
        QImage image;
    };
    // Where a kept frame lies.
    struct FrameKey {
        QRectF frame;
        QRect area;
        qreal ratio;
        friend bool operator==(const FrameKey &, const FrameKey &) = default;
    };

    // Brings the kept frame up to the scene.
    void refresh(const FrameKey &key, const CanvasScene &scene, qreal scale);
    // Draws the changed part (image points) again into the kept bands.
    void patch(const QRectF &changed, const FrameKey &key, const CanvasScene &scene, qreal scale);
    static QRect alongImageEdges(QRect patch, const FrameKey &key, const CanvasScene &scene, qreal scale);
    QList<Band> renderBands(const QRect &area, const FrameKey &key, const CanvasScene &scene, qreal scale);
    bool prepareEffects(const CanvasScene &scene);
    static Document reaching(const Document &doc, const QRectF &area, qreal pointScale);

    EffectCache &m_effects;
    QList<Band> m_frame;
    std::optional<FrameKey> m_frameKey;
    // What the kept frame shows.
    CanvasScene m_scene;
};
