/*
 * Draws the source widget through a scale, an opacity and a shadow set together by setLook. At
 * rest the source is drawn directly; otherwise a pixmap of it is drawn over its shadow, both under
 * one transform. boundingRectFor must cover whatever draw paints, so the two have to change
 * together.
 */
#include "editor_window/palette/LiftEffect.h"

#include "document/Draw.h"
#include "document/Shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QRectF scaledAbout(const QRectF &rect, qreal scale)
{
    QRectF scaled(QPointF(), rect.size() * scale);
    scaled.moveCenter(rect.center());
    return scaled;
}

} // namespace

LiftEffect::LiftEffect(qreal cornerRadius, QObject *parent)
    : QGraphicsEffect(parent)
    , m_cornerRadius(cornerRadius)
{
}

void LiftEffect::setLook(qreal scale, qreal opacity, qreal shadowOpacity)
{
    if (scale == m_scale && opacity == m_opacity && shadowOpacity == m_shadowOpacity)
        return;
    m_scale = scale;
    m_opacity = opacity;
    m_shadowOpacity = shadowOpacity;
    // Scale and shadow change the area the effect covers, so Qt has to ask for the bounds again;
    // the update also repaints when only the opacity differs.
    updateBoundingRect();
    update();
}

QRectF LiftEffect::boundingRectFor(const QRectF &rect) const
{
    // United with the unscaled rectangle, so the bounds do not shrink below the widget at scales
    // under 1.
    const QRectF scaled = scaledAbout(rect, m_scale).united(rect);
    if (m_shadowOpacity <= 0)
        return scaled;
    // The blur's reach: three standard deviations and a pixel.
    const qreal reach = std::ceil(3 * shadowBlur / 2) + 1;
    // With a blur of 16 the reach is 25. A 100 x 100 widget at the origin and scale 1 gets bounds
    // from (-25, -19) to (125, 131), as the shadow lies 6 lower.
    return scaled.united(scaled.translated(shadowOffset).adjusted(-reach, -reach, reach, reach));
}

void LiftEffect::draw(QPainter *painter)
{
    if (isAtRest()) {
        drawSource(painter);
        return;
    }
    // Receives the picture's top left corner in logical coordinates, where it is drawn below.
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    const QRectF shape = sourceBoundingRect(Qt::LogicalCoordinates);
    // The shadow's offset and blur stay as they are at any scale; it takes device pixels.
    const qreal ratio = Draw::deviceScale(*painter);

    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * m_opacity);
    const QPointF centre = shape.center();
    // Moving the centre to the origin, scaling and moving back leaves the centre where it was.
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    if (m_shadowOpacity > 0) {
        QPainterPath outline;
        outline.addRoundedRect(shape, m_cornerRadius, m_cornerRadius);
        const Shadow shadow{QColor::fromRgbF(0, 0, 0, float(m_shadowOpacity)), shadowOffset * ratio, shadowBlur * ratio};
        // Cast before the picture is drawn, so that the picture lies on top.
        shadow.cast(*painter, shape, [&](QPainter &p) { p.fillPath(outline, Qt::black); });
    }
    painter->drawPixmap(offset, picture);
    painter->restore();
}
