#include "editor/CanvasBackdrop.h"

#include "document/BeautifySettings.h"
#include "document/Shadow.h"

#include <QImage>
#include <QPainter>

namespace {

// The drop shadow of the image on the canvas, in view points; its y points down.
constexpr QPointF shadowOffset(0, 8);
constexpr qreal shadowBlur = 30;
constexpr qreal shadowAlpha = 0.28;
// How far the shadow reaches beyond the frame.
constexpr qreal shadowReach = shadowBlur + 8;
// The shadow is blurred at this fraction of the device's resolution and drawn enlarged: it is
// soft anyway, and the card of a 4K capture blurred at full size would cost more than all the
// rest of the editor's first frame.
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

// Only the shadow the card casts; the card itself is painted over it.
void drawShadow(QPainter &painter, const QSizeF &size, const QRectF &card, qreal ratio)
{
    const qreal scale = ratio / shadowStep;
    QImage layer((size * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter ctx(&layer);
    ctx.scale(scale, scale);
    const Shadow shadow{QColor::fromRgbF(0, 0, 0, shadowAlpha), shadowOffset * scale, shadowBlur * scale};
    shadow.cast(ctx, card, [&](QPainter &p) { p.fillRect(card, Qt::black); });
    ctx.end();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(layer.size()) / scale), layer);
    painter.restore();
}

} // namespace

void CanvasBackdrop::draw(QPainter &painter, const QRectF &frame, qreal ratio, const BeautifySettings &beautify)
{
    const bool withShadow = !beautify.enabled;
    const bool withCard = !beautify.enabled || beautify.gradient < 0;
    if (!withCard)
        return;
    const qreal reach = withShadow ? shadowReach : 0;
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(ratio)
                            .arg(withShadow);
    if (key != m_key) {
        const QSizeF size = frame.size() + QSizeF(2 * reach, 2 * reach);
        QPixmap backdrop((size * ratio).toSize());
        backdrop.setDevicePixelRatio(ratio);
        backdrop.fill(Qt::transparent);
        QPainter ctx(&backdrop);
        const QRectF card(QPointF(reach, reach), frame.size());
        const auto fillCard = [&](QPainter &p) { p.fillRect(card, QColor::fromRgbF(0.5, 0.5, 0.5)); };
        if (withShadow)
            drawShadow(ctx, size, card, ratio);
        fillCard(ctx);
        ctx.setBrushOrigin(card.topLeft());
        ctx.fillRect(card, checkerPattern());
        ctx.end();
        m_pixmap = backdrop;
        m_key = key;
    }
    painter.drawPixmap(frame.topLeft() - QPointF(reach, reach), m_pixmap);
}
