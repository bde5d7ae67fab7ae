#pragma once

#include "document/RawValue.h"

#include <QString>

// What the selection overlay lets the user pick.
enum class OverlayMode {
    area,   // drag a rectangle; the result is an image
    window, // click a window; the result is that window and its title
    text,   // drag a rectangle whose text is recognised
    color,  // click a pixel; the result is its "#RRGGBB"
};

// The case name ("area", "color"), as the self-test names its files.
QString rawValue(OverlayMode mode);

template <>
inline QList<OverlayMode> allCases<OverlayMode>()
{
    return casesUpTo<OverlayMode>(4);
}
