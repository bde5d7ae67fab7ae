#pragma once

#include "document/BlurStyle.h"

#include <QImage>

#include <functional>
#include <map>
#include <optional>

// The blurred and the pixelated copy of one source image, each the size of the whole image and
// made on first request, so that a blur region only clips and draws a ready copy on every
// redraw. Asked about a different image (a new cacheKey: after a crop, or an undo across one)
// it starts again. One per editor, handed to every rendering of its document.
class EffectCache {
public:
    // Makes the processed copy of a source image; a null image means it failed.
    using Filter = std::function<QImage(BlurStyle style, const QImage &source, qreal pixelScale)>;

    explicit EffectCache(Filter filter = &EffectCache::process);

    // The copy of `source` for the style, or nothing when it cannot be made (the next request
    // tries again). The pixel scale only counts when a copy is made.
    std::optional<QImage> image(BlurStyle style, const QImage &source, qreal pixelScale);

    // The filters themselves: a Gaussian blur of radius 12 x pixelScale with the edges
    // repeated outwards, or blocks of max(9 x pixelScale, 6) pixels from the bottom-left corner.
    static QImage process(BlurStyle style, const QImage &source, qreal pixelScale);

private:
    Filter m_filter;
    std::optional<qint64> m_source;
    std::map<BlurStyle, QImage> m_images;
};
