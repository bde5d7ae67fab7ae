#include "editor/CanvasBackdrop.h"

#include "document/BeautifySettings.h"
#include "document/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The drop shadow of the image on the canvas, in view points; its y points down.
constexpr QPointF shadowOffset(0, 8);
constexpr qreal shadowBlur = 30;
constexpr qreal shadowAlpha = 0.28;
// How far the shadow reaches beyond the frame.
constexpr qreal shadowReach = shadowBlur + 8;
// The shadow is blurred at this fraction of the device's resolution and drawn enlarged: it is
// soft anyway.
constexpr qreal shadowStep = 4;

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

void CanvasBackdrop::drawShadow(QPainter &painter, const QRectF &frame, qreal ratio, const BeautifySettings &beautify)
{
    if (beautify.enabled)
        return;
    const qreal scale = ratio / shadowStep;
    const QSizeF size = frame.size() + QSizeF(2 * shadowReach, 2 * shadowReach);
    if (m_shadow.isNull() || m_shadowFrame != frame.size() || m_shadowRatio != ratio) {
        const Shadow shadow{QColor::fromRgbF(0, 0, 0, shadowAlpha), shadowOffset * scale, shadowBlur * scale};
        m_shadow = shadow.castRoundedRect((size * scale).toSize() + QSize(1, 1),
                                          QRectF(QPointF(shadowReach, shadowReach) * scale, frame.size() * scale), 0);
        m_shadowFrame = frame.size();
        m_shadowRatio = ratio;
    }
    const QRectF layer(frame.topLeft() - QPointF(shadowReach, shadowReach), QSizeF(m_shadow.size()) / scale);
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(layer);
    outside.addRect(frame);
    painter.save();
    painter.setClipPath(outside, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(layer, m_shadow);
    painter.restore();
}

void CanvasBackdrop::drawCard(QPainter &painter, const QRectF &frame, const BeautifySettings &beautify)
{
    if (beautify.enabled && beautify.gradient >= 0)
        return;
    painter.save();
    // Whole pixels, as the composition's edge is antialiased over it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrushOrigin(frame.topLeft());
    painter.fillRect(frame, checkerPattern());
    painter.restore();
}
