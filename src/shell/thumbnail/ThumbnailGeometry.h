#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

// Where the after-capture thumbnail sits and how large it is, in logical pixels.
namespace ThumbnailGeometry {

// Transparent room around the image box, for its shadow.
inline constexpr int margin = 16;
// Distance of the resting panel from the right and bottom edges of the screen's free area.
inline constexpr int screenMargin = 8;

// The box the capture is fitted into: at most 240 x 150, at least 120 wide and 60 high, each
// side on its own; 240 x 150 for an image without pixels.
QSizeF imageBox(const QSize &imagePixels);

// The whole panel: the box and the margin on every side, rounded up to whole pixels.
QSize panelSize(const QSizeF &box);

// The bottom-right corner of `area` (a screen's available geometry).
QRect restingFrame(const QRect &area, const QSize &panel);

// Where the slide-in starts: right of the resting place by 0.6 of the panel's width.
QPoint slideStart(const QRect &resting);

} // namespace ThumbnailGeometry
