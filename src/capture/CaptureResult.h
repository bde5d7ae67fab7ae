#pragma once

#include <QImage>
#include <QString>

#include <optional>

// One captured picture.
struct CaptureResult {
    QImage image;
    qreal pixelScale = 1;   // image pixels per logical pixel of the captured content
    std::optional<QString> suggestedName = std::nullopt;
};
