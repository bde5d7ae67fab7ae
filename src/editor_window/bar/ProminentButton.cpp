#include "editor_window/bar/ProminentButton.h"

#include "document/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal cornerRadius = 6;

} // namespace

ProminentButton::ProminentButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // The size the style gives a push button, so it lines up with its neighbours; the fill
    // keeps inside the style's one-pixel frame.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    painter.fillPath(shape, isDown() ? Palette::brand().darker(120) : Palette::brand());
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
