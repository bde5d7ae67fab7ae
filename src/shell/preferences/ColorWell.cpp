/*
 * Draws a push-button bevel with a rounded patch of the current colour inside. It opens no dialog
 * itself: the owner connects to the clicked signal inherited from QAbstractButton and hands the
 * result back through setColor().
 */
#include "shell/preferences/ColorWell.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr qreal inset = 4;
constexpr qreal radius = 3;

} // namespace

ColorWell::ColorWell(QWidget* parent)
    : QAbstractButton(parent)
{
    setToolTip(QStringLiteral("Otro color"));
    setAccessibleName(QStringLiteral("Otro color"));
    setFixedSize(sizeHint());
}

void ColorWell::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize ColorWell::sizeHint() const
{
    return {38, 24};
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    painter.setRenderHint(QPainter::Antialiasing);
    // The faint rim keeps the patch visible when its colour matches the button's.
    QColor rim = palette().color(QPalette::WindowText);
    rim.setAlphaF(0.25f);
    painter.setPen(QPen(rim, 0.5));
    painter.setBrush(m_color);
    // Of the 38×24 button, the inset leaves a 30×16 patch.
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}
