#pragma once

#include <QtGlobal>

// The frame of the beautify look.
struct BeautifySettings {
    bool enabled = false;
    // Index into Palette::gradients(); a negative value means a transparent background.
    qint64 gradient = 0;
    // Margin around the image, in points.
    qreal padding = 56;
    qreal cornerRadius = 14;
    bool shadow = true;
    bool border = true;

    friend bool operator==(const BeautifySettings &, const BeautifySettings &) = default;
};
