#include "editor_window/SwatchButton.h"

#include "document/Palette.h"

#include <QPainter>

SwatchButton::SwatchButton(const QColor &color, int diameter, int side, qreal outlineOpacity, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_diameter(diameter)
    , m_outlineOpacity(outlineOpacity)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
}

void SwatchButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

bool SwatchButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const qreal radius = width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void SwatchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal r = m_diameter / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(centre, r, r);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(m_outlineOpacity);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, 0.5));
    painter.drawEllipse(centre, r, r);

    if (m_selected) {
        // Its outer edge on the button's edge.
        const qreal ring = width() / 2.0 - 1;
        painter.setPen(QPen(Palette::brand(), 2));
        painter.drawEllipse(centre, ring, ring);
    }
}
