#pragma once

#include "services/PaletteEdge.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// The geometry rules of an editor window, as pure functions of the sizes involved, so each rule
// can be checked without a screen.
namespace EditorLayout {

// How far the palette stands from the window's edge, and the arrow options bar from its
// neighbour, in points.
constexpr qreal paletteMargin = 14;
constexpr qreal arrowOptionsGap = 10;
constexpr QSize minimumSize{900, 560};

// The window's content size for a capture of `imagePixels` at `pixelScale` on a screen whose
// usable area is `visible`: room around the image, at least 1380 x 620, at most 94 % x 90 % of
// the screen.
QSizeF contentSize(QSize imagePixels, qreal pixelScale, const QRectF &visible);

// The window's size around that content with a menu bar `menuBarHeight` high above it, no
// higher than the usable area and at least the minimum size.
QSize windowSize(QSizeF content, int menuBarHeight, const QRectF &visible);

// The canvas insets that keep the composition clear of a palette of `fitting` size docked at
// `edge` (top, left, bottom, right margins); a hidden palette takes no room.
QMarginsF canvasInsets(PaletteEdge edge, bool paletteHidden, QSizeF fitting);

// Where a palette of `fitting` size docks at `edge` inside `content`, below a bar `barHeight`
// high; at a side it is centred on the canvas under the bar.
QRectF paletteRect(PaletteEdge edge, const QRectF &content, qreal barHeight, QSizeF fitting);

// The arrow options bar, centred across the window: next to the palette at the bottom and top
// edges, below the bar when the palette is at a side.
QRectF arrowOptionsRect(PaletteEdge edge, const QRectF &content, qreal barHeight,
                        const QRectF &palette, QSizeF fitting);

// The edge nearest to `position` (y down) inside a content of `size`; on a tie the first of
// left, right, bottom, top.
PaletteEdge nearestEdge(QPointF position, QSizeF size);

} // namespace EditorLayout
