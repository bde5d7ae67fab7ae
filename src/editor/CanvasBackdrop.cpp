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
            Shadow{QColor::fromRgbF(0, 0, 0, shadowAlpha), shadowOffset * ratio, shadowBlur * ratio}.draw(ctx, card, fillCard);
        else
            fillCard(ctx);
        ctx.setBrushOrigin(card.topLeft());
        ctx.fillRect(card, checkerPattern());
        ctx.end();
        m_pixmap = backdrop;
        m_key = key;
    }
    painter.drawPixmap(frame.topLeft() - QPointF(reach, reach), m_pixmap);
}
