#pragma once

#include <QImage>
#include <QRectF>

struct BeautifySettings;
class QPainter;

// What the canvas shows under the composition: with no frame, the image casts a soft shadow on
// a grey card; with a frame and no background, a grey card without shadow; with a background,
// nothing, as the renderer paints background and shadow itself. Wherever the image or the
// frame is transparent, a checkerboard shows.
class CanvasBackdrop {
public:
    // The shadow around the card, never under it. Made once per frame size.
    void drawShadow(QPainter &painter, const QRectF &frame, qreal ratio, const BeautifySettings &beautify);
    // The card under the frame. The checkerboard hides its grey entirely, so only that is
    // painted; the canvas paints it with the composition, band by band.
    static void drawCard(QPainter &painter, const QRectF &frame, const BeautifySettings &beautify);

private:
    QImage m_shadow;
    QSizeF m_shadowFrame;
    qreal m_shadowRatio = 0;
};
