#pragma once

#include "editor/CanvasBackdrop.h"
#include "editor/CanvasScene.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <optional>

class EffectCache;
class QPainter;

// Draws the canvas's composition through the renderer on its backdrop, in horizontal bands
// side by side on the worker threads, and keeps the frame: a later paint draws again only the
// part in which the scene changed, so a drag costs the area it touches and exposes only copy.
class CanvasFrameCache {
public:
    explicit CanvasFrameCache(EffectCache &effects);

    // Paints the part of the composition and its backdrop that lies in `dirty` and `bounds`
    // (view points). The composition is laid at `frame` and drawn `scale` view points per pixel.
    void draw(QPainter &painter, const QRectF &frame, const QRectF &bounds, const QRect &dirty,
              const CanvasScene &scene, qreal scale);

private:
    // Where a kept frame lies.
    struct FrameKey {
        QRectF frame;
        QRect area;
        qreal ratio;
        friend bool operator==(const FrameKey &, const FrameKey &) = default;
    };

    // Brings the kept frame up to the scene.
    void refresh(const FrameKey &key, const CanvasScene &scene, qreal scale);
    // Draws the changed part (image points) again into the kept frame.
    void patch(const QRectF &changed, const FrameKey &key, const CanvasScene &scene, qreal scale);
    static QRect alongImageEdges(QRect patch, const FrameKey &key, const CanvasScene &scene, qreal scale);
    // Draws `area` (device pixels) of the kept frame anew.
    void render(const QRect &area, const FrameKey &key, const CanvasScene &scene, qreal scale);
    // Room for a frame over `area`, kept from frame to frame; false when there is no memory for it.
    bool reserve(const QRect &area);
    bool prepareEffects(const CanvasScene &scene);

    EffectCache &m_effects;
    CanvasBackdrop m_backdrop;
    // The kept frame, from the top-left corner of its key's area; larger than that area when
    // an earlier frame needed more room.
    QImage m_frame;
    std::optional<FrameKey> m_frameKey;
    // What the kept frame shows.
    CanvasScene m_scene;
};
