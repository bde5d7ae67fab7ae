#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <optional>

struct Document;
class EditorModel;
class QPainter;
namespace Renderer {
struct Overlay;
}

// Draws the canvas's composition through the renderer, in horizontal bands side by side on the
// worker threads, and keeps the last whole frame while nothing of the canvas's own lies over the
// document, so exposes and small repaints only copy it until the model changes.
class CanvasFrameCache {
public:
    explicit CanvasFrameCache(EditorModel *model);

    // The model changed: whatever paints next must not show the kept frame.
    void invalidate() { ++m_modelVersion; }

    // Paints the part of the composition that lies in `dirty` and `bounds` (view points). The
    // composition is laid at `frame` and drawn `scale` view points per pixel; `keep` says
    // whether the frame may be kept (nothing is drawn over the document).
    void draw(QPainter &painter, const QRectF &frame, const QRectF &bounds, const QRect &dirty,
              const Renderer::Overlay &overlay, qreal scale, bool keep);

private:
    // One horizontal strip of the composition, in device pixels, and what was drawn into it.
    struct Band {
        QRect rect;
        QImage image;
    };
    // What a kept frame was drawn from.
    struct FrameKey {
        quint64 modelVersion;
        QRect area;
        qreal ratio;
        friend bool operator==(const FrameKey &, const FrameKey &) = default;
    };

    QList<Band> renderBands(const QRect &area, const QRectF &frame, qreal ratio,
                            const Renderer::Overlay &overlay, qreal scale);
    bool prepareEffects(const Document &doc, const Renderer::Overlay &overlay);
    static Document reaching(const Document &doc, const QRectF &area, qreal pointScale);

    EditorModel *m_model;
    // Counts the model's changes.
    quint64 m_modelVersion = 0;
    QList<Band> m_frame;
    std::optional<FrameKey> m_frameKey;
};
