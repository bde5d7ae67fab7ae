/*
 * Paints a hairline in the middle of a fixed 5 x 26 widget, its width being 1 + 2 * 2.
 */
#include "editor_window/bar/BarDivider.h"

#include "editor_window/Hairline.h"

#include <QPainter>

BarDivider::BarDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(lineWidth + 2 * sideSpace, lineHeight);
}

void BarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(sideSpace, 0, lineWidth, lineHeight), Hairline::color(palette()));
}
