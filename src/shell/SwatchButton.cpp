/*
 * Paints a round colour button and takes clicks only within its circle. The disc is drawn first,
 * then a thin translucent rim, then the brand ring while selected. setSelected() changes this
 * button alone and schedules a repaint.
 */
#include "shell/SwatchButton.h"

#include "document/Palette.h"

#include <QPainter>

namespace {

constexpr qreal dot = 18;
constexpr qreal padding = 2;
constexpr qreal ringWidth = 2;
constexpr qreal rimWidth = 0.5;
constexpr qreal rimOpacity = 0.25;

} // namespace

SwatchButton::SwatchButton(const QColor& color, const QString& name, QWidget* parent)
    : QAbstractButton(parent), m_color(color)
{
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void SwatchButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize SwatchButton::sizeHint() const
{
    // 18 + 2 * 2 gives a side of 22, which the constructor fixes as the widget's size.
    const int side = int(dot + 2 * padding);
    return {side, side};
}

bool SwatchButton::hitButton(const QPoint& pos) const
{
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    // The radius of 11 includes the padding around the disc but not the square's corners: an
    // offset of (9, 9) gives 162, more than 121, and misses.
    const qreal radius = width() / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void SwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(rect());
    const QRectF inner = whole.adjusted(padding, padding, -padding, -padding);

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(inner);

    QColor rim = palette().color(QPalette::WindowText);
    rim.setAlphaF(rimOpacity);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rim, rimWidth));
    // A pen is centred on its outline, so an inset of half its width keeps the whole stroke inside
    // the disc.
    painter.drawEllipse(inner.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2));

    if (m_selected) {
        painter.setPen(QPen(Palette::brand(), ringWidth));
        // The ring is as wide as the padding, 2 each, so it surrounds the disc without covering
        // it.
        painter.drawEllipse(whole.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    }
}
