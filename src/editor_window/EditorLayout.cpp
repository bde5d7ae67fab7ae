/*
 * Computes window, canvas and bar geometry from its arguments alone and keeps nothing between
 * calls. Some results are input to others: the content size goes into windowSize(), and the
 * palette's rectangle into arrowOptionsRect(), so the palette has to be placed first.
 */
#include "editor_window/EditorLayout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace EditorLayout {

namespace {

// Canvas insets with no palette beside that edge.
constexpr QMarginsF plainInsets{28, 18, 28, 22};

} // namespace

QSizeF contentSize(QSize imagePixels, qreal pixelScale, const QRectF &visible)
{
    // A scale of zero or less counts as 1, which keeps the divisions defined.
    const qreal scale = pixelScale > 0 ? pixelScale : 1;
    const qreal w = imagePixels.width() / scale;
    const qreal h = imagePixels.height() / scale;
    // The screen limit is applied last and wins over the minimum. A 2000 x 1000 capture at scale 2
    // needs 1080 x 672 with its margins; on a 1920 x 1080 area the result is 1380 x 672.
    return {std::min(0.94 * visible.width(), std::max(w + 80, qreal(1380))),
            std::min(0.9 * visible.height(), std::max(h + 52 + 120, qreal(620)))};
}

QSize windowSize(QSizeF content, int menuBarHeight, const QRectF &visible)
{
    const QSize rounded = content.toSize();
    const int height = std::min(rounded.height() + menuBarHeight, int(visible.height()));
    // The minimum size comes after the height limit, so it wins on a very low screen.
    return QSize(rounded.width(), height).expandedTo(minimumSize);
}

QMarginsF canvasInsets(PaletteEdge edge, bool paletteHidden, QSizeF fitting)
{
    QMarginsF insets = plainInsets;
    if (paletteHidden)
        return insets;
    // A palette 50 wide at the left adds 14 + 50 to the plain 28, giving an inset of 92.
    const qreal across = paletteMargin + (isVertical(edge) ? fitting.width() : fitting.height());
    switch (edge) {
    case PaletteEdge::top:
        insets.setTop(insets.top() + across);
        break;
    case PaletteEdge::bottom:
        insets.setBottom(insets.bottom() + across);
        break;
    case PaletteEdge::left:
        insets.setLeft(insets.left() + across);
        break;
    case PaletteEdge::right:
        insets.setRight(insets.right() + across);
        break;
    }
    return insets;
}

QRectF paletteRect(PaletteEdge edge, const QRectF &content, qreal barHeight, QSizeF fitting)
{
    QRectF rect(QPointF(), fitting);
    const qreal canvasCenterY = (content.top() + barHeight + content.bottom()) / 2;
    switch (edge) {
    case PaletteEdge::bottom:
        // Only the x of this centre matters; the next move sets the y and keeps the x.
        rect.moveCenter(QPointF(content.center().x(), 0));
        rect.moveBottom(content.bottom() - paletteMargin);
        break;
    case PaletteEdge::top:
        rect.moveCenter(QPointF(content.center().x(), 0));
        rect.moveTop(content.top() + barHeight + arrowOptionsGap);
        break;
    case PaletteEdge::left:
        rect.moveCenter(QPointF(0, canvasCenterY));
        rect.moveLeft(content.left() + paletteMargin);
        break;
    case PaletteEdge::right:
        rect.moveCenter(QPointF(0, canvasCenterY));
        rect.moveRight(content.right() - paletteMargin);
        break;
    }
    return rect;
}

QRectF arrowOptionsRect(PaletteEdge edge, const QRectF &content, qreal barHeight,
                        const QRectF &palette, QSizeF fitting)
{
    QRectF rect(QPointF(), fitting);
    rect.moveCenter(QPointF(content.center().x(), 0));
    switch (edge) {
    case PaletteEdge::bottom:
        rect.moveBottom(palette.top() - arrowOptionsGap);
        break;
    case PaletteEdge::top:
        rect.moveTop(palette.bottom() + arrowOptionsGap);
        break;
    case PaletteEdge::left:
    case PaletteEdge::right:
        rect.moveTop(content.top() + barHeight + arrowOptionsGap);
        break;
    }
    return rect;
}

PaletteEdge nearestEdge(QPointF position, QSizeF size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal x = position.x();
    // Measured upward from the bottom edge.
    const qreal y = h - position.y();
    // Distances are fractions of the width or height, so the window's shape does not favour an
    // edge. In 1000 x 500, the point (200, 120) is 0.2 from the left and 0.24 from the top: left
    // wins although the top is fewer points away. Both sides of the size must be above zero.
    const std::array<std::pair<PaletteEdge, qreal>, 4> candidates{{
        {PaletteEdge::left, x / w},
        {PaletteEdge::right, (w - x) / w},
        {PaletteEdge::bottom, y / h},
        {PaletteEdge::top, (h - y) / h},
    }};
    // The first of equal values wins.
    const auto nearest = std::min_element(candidates.begin(), candidates.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    return nearest->first;
}

} // namespace EditorLayout
