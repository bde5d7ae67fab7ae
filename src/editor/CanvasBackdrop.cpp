#include "editor/CanvasBackdrop.h"

#include "document/BeautifySettings.h"
#include "document/Draw.h"
#include "document/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QRegion>

namespace {

// The drop shadow of the image on the canvas, in view points; its y points down.
constexpr QPointF shadowOffset(0, 8);
constexpr qreal shadowBlur = 30;
constexpr qreal shadowAlpha = 0.28;
// How far the shadow reaches beyond the frame.
constexpr qreal shadowReach = shadowBlur + 8;

// A 16-point tile of light grey with two lighter 8-point squares, made once.
const QBrush &checkerPattern()
{
    static const QBrush brush = [] {
        QImage tile(16, 16, QImage::Format_RGB32);
        tile.fill(QColor::fromRgbF(0.82, 0.82, 0.82));
        QPainter painter(&tile);
        const QColor light = QColor::fromRgbF(0.94, 0.94, 0.94);
        painter.fillRect(0, 0, 8, 8, light);
        painter.fillRect(8, 8, 8, 8, light);
        painter.end();
        return QBrush(tile);
    }();
    return brush;
}

} // namespace

qreal CanvasBackdrop::reach(const BeautifySettings &beautify)
{
    return beautify.enabled ? 0 : shadowReach;
}

void CanvasBackdrop::prepare(const QSizeF &frame, qreal ratio, const BeautifySettings &beautify)
{
    if (beautify.enabled || (!m_shadow.image.isNull() && m_shadowFrame == frame && m_shadowRatio == ratio))
        return;
    const QSizeF size = frame + QSizeF(2 * shadowReach, 2 * shadowReach);
    const Shadow shadow{QColor::fromRgbF(0, 0, 0, shadowAlpha), shadowOffset * ratio, shadowBlur * ratio};
    m_shadow = shadow.castRoundedRect((size * ratio).toSize() + QSize(1, 1),
                                      QRectF(QPointF(shadowReach, shadowReach) * ratio, frame * ratio), 0);
    m_shadowFrame = frame;
    m_shadowRatio = ratio;
}

void CanvasBackdrop::draw(QPainter &painter, const QRectF &frame, const BeautifySettings &beautify) const
{
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = Draw::deviceScale(painter);
    const QRectF device = toDevice.mapRect(frame);
    // The card takes the device pixels wholly inside the frame and the shadow those around it,
    // so that the composition's antialiased edge lies over the shadow, never over a sliver of
    // checkerboard.
    const QRect card(QPoint(qCeil(device.left()), qCeil(device.top())),
                     QPoint(qFloor(device.right()) - 1, qFloor(device.bottom()) - 1));
    painter.save();
    // From here on in device pixels.
    painter.setTransform((painter.worldTransform().inverted() * toDevice).inverted());
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!beautify.enabled) {
        const QPointF corner = toDevice.map(frame.topLeft() - QPointF(shadowReach, shadowReach));
        const QRectF around(corner, device.size() + QSizeF(2, 2) * shadowReach * ratio);
        for (const QRect &strip : QRegion(around.toAlignedRect()).subtracted(card)) {
            painter.save();
            painter.setClipRect(strip, Qt::IntersectClip);
            m_shadow.draw(painter, corner);
            painter.restore();
        }
    }
    if (!beautify.enabled || beautify.gradient < 0) {
        QBrush checker = checkerPattern();
        checker.setTransform(QTransform::fromScale(ratio, ratio));
        painter.setBrushOrigin(device.topLeft());
        painter.fillRect(card, checker);
    }
    painter.restore();
}
