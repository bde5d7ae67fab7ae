#pragma once

#include "document/ArrowStyle.h"

#include <QColor>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

// The small arrow drawn on each style button of the arrow options bar: a hand-drawn curve, an
// outlined or filled block arrow, a plain line arrow or a double-headed one, pointing right.
// White on a selected (brand-coloured) cell, the label colour otherwise.
struct ArrowStyleIcon {
    ArrowStyle style;
    bool selected = false;

    // The glyph's path in a cell of that size: open strokes for sketch, line and double, the
    // closed outline for outline and filled.
    static QPainterPath path(ArrowStyle style, QSizeF size);

    // Draws the glyph over (0, 0, size); `label` is the colour of an unselected glyph.
    void paint(QPainter &painter, QSizeF size, const QColor &label) const;
};
