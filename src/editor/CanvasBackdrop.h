#pragma once

#include <QPixmap>
#include <QString>

struct BeautifySettings;
class QPainter;
class QRectF;

// What the canvas shows under the composition: with no frame, the image casts a soft shadow on
// a grey card; with a frame and no background, a grey card without shadow; with a background,
// nothing, as the renderer paints background and shadow itself. Wherever the image or the
// frame is transparent, a checkerboard shows. Drawn once per frame size.
class CanvasBackdrop {
public:
    void draw(QPainter &painter, const QRectF &frame, qreal ratio, const BeautifySettings &beautify);

private:
    QPixmap m_pixmap;
    QString m_key;
};
