/*
 * Keeps a one-pixel line's fixed size in step with the palette's orientation and fills it with the
 * hairline colour.
 */
#include "editor_window/palette/PaletteRule.h"

#include "editor_window/Hairline.h"

#include <QPainter>

PaletteRule::PaletteRule(bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_vertical(!vertical)
{
    // The member starts as the opposite value, so this call passes the equality guard and sets the
    // first size.
    setVertical(vertical);
}

void PaletteRule::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    setFixedSize(vertical ? QSize(length, 1) : QSize(1, height));
}

void PaletteRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Hairline::color(palette()));
}
