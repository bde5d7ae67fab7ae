#pragma once

#include "platform/x11/WindowSource.h"

#include <QImage>
#include <QRect>

// Reads pixels without the cursor, as opaque QImage::Format_ARGB32_Premultiplied in sRGB
// (a window with an alpha channel keeps it).
class Grabber {
public:
    virtual ~Grabber() = default;
    // What the screen shows in an area of the root window (native pixels).
    virtual QImage grabArea(const QRect& area) = 0;
    // The window with its decorations alone, also where other windows cover it.
    virtual QImage grabWindow(const WindowInfo& window) = 0;
};
