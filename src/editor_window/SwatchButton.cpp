/*
 * Draws a colour disc with an optional ring and limits clicks to a circle of the ring's radius. A
 * click does not select the swatch by itself: the owner calls setSelected(), which repaints only
 * on a real change.
 */
#include "editor_window/SwatchButton.h"

#include "document/Palette.h"

#include <QPainter>

SwatchButton::SwatchButton(const QColor &color, int diameter, int ringGap, qreal outlineOpacity, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_diameter(diameter)
    , m_ringGap(ringGap)
    , m_outlineOpacity(outlineOpacity)
{
    setFixedSize(side(diameter, ringGap), side(diameter, ringGap));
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
    // Measures from the middle of the pixel, so both halves match: in a 30-pixel button, pixels 14
    // and 15 lie 0.5 either side of the centre.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    // The disc and the gap around it, up to the ring's line.
    const qreal radius = m_diameter / 2 + m_ringGap;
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
        // With diameter 22 and gap 3 the ring's radius is 14 and its line covers 13 to 15, just
        // reaching the edge of the 30-pixel button.
        const qreal ring = r + m_ringGap;
        painter.setPen(QPen(Palette::brand(), ringWidth));
        painter.drawEllipse(centre, ring, ring);
    }
}
