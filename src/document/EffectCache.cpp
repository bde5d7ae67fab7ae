/*
 * Keeps one filtered copy per blur style for the current source image and runs the filter only
 * when a copy is absent.
 */
#include "document/EffectCache.h"

#include "document/ImageEffects.h"

#include <algorithm>
#include <utility>

EffectCache::EffectCache(Filter filter)
    : m_filter(std::move(filter))
{
}

std::optional<QImage> EffectCache::image(BlurStyle style, const QImage &source, qreal pixelScale)
{
    // The image's identity, not its address: a freed image's address can come back for another.
    if (m_source != source.cacheKey()) {
        // Copies of the previous image go before any lookup, so a stale one cannot be returned,
        // even when the new image is null.
        m_source = source.cacheKey();
        m_images.clear();
    }
    if (const auto found = m_images.find(style); found != m_images.end())
        return found->second;
    if (source.isNull())
        return std::nullopt;
    QImage processed = m_filter(style, source, pixelScale);
    if (processed.isNull())
        return std::nullopt;
    m_images.emplace(style, processed);
    return processed;
}

QImage EffectCache::process(BlurStyle style, const QImage &source, qreal pixelScale)
{
    switch (style) {
    case BlurStyle::blur:
        return ImageEffects::gaussianBlur(source, 12 * pixelScale);
    case BlurStyle::pixelate:
        // The floor applies to small scales: 0.5 gives 4.5, raised to 6, while 1 gives 9.
        return ImageEffects::pixelate(source, std::max(9 * pixelScale, qreal(6)));
    }
    return {};
}
