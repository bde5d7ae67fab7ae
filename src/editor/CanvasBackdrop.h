#pragma once

#include "document/Shadow.h"

#include <QRectF>

struct BeautifySettings;
class QPainter;

// What the canvas shows under the composition: with no frame, the image casts a soft shadow on
// a grey card; with a frame and no background, a grey card without shadow; with a background,
// nothing, as the renderer paints background and shadow itself. Wherever the image or the
// frame is transparent, a checkerboard shows. The checkerboard hides the card's grey entirely,
// so only that is painted.
class CanvasBackdrop {
public:
    // How far beyond the frame it paints, in view points.
    static qreal reach(const BeautifySettings &beautify);
    // Makes what `draw` needs for a frame of this size on a display of `ratio` device pixels
    // per point; kept while they stay the same.
    void prepare(const QSizeF &frame, qreal ratio, const BeautifySettings &beautify);
    // Paints under `frame` (view points) and around it. Only reads what `prepare` made, so
    // bands of the canvas on several threads may paint at once.
    void draw(QPainter &painter, const QRectF &frame, const BeautifySettings &beautify) const;

private:
    ShortShadow m_shadow;
    QSizeF m_shadowFrame;
    qreal m_shadowRatio = 0;
};
