#pragma once

#include <QGraphicsEffect>
#include <QPointF>

// Draws a widget as a picture of itself, scaled about its centre and faded, over the soft shadow
// of its rounded shape: how a floating panel looks while it is lifted and dragged, or while it
// comes and goes. At rest (scale 1, opaque, no shadow) it draws the widget as it is. Qt cannot
// scale a tree of widgets; their picture it can.
class LiftEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit LiftEffect(qreal cornerRadius, QObject *parent = nullptr);

    // The shadow: black at the look's opacity, blurred by `shadowBlur`, `shadowOffset` down.
    static constexpr qreal shadowBlur = 16;
    static constexpr QPointF shadowOffset{0, 6};

    qreal scale() const { return m_scale; }
    qreal opacity() const { return m_opacity; }
    qreal shadowOpacity() const { return m_shadowOpacity; }
    bool isAtRest() const { return m_scale == 1 && m_opacity == 1 && m_shadowOpacity == 0; }
    void setLook(qreal scale, qreal opacity, qreal shadowOpacity);

protected:
    QRectF boundingRectFor(const QRectF &rect) const override;
    void draw(QPainter *painter) override;

private:
    qreal m_cornerRadius;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    qreal m_shadowOpacity = 0;
};
