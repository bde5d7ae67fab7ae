#pragma once

#include "platform/x11/DisplaySource.h"
#include "platform/x11/WindowSource.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QString>

// One display as it was when the screens were frozen.
struct FrozenDisplay {
    QPointer<QScreen> screen;   // where the overlay puts its window
    DisplayInfo display;        // the monitor that was captured
    QImage image;               // the whole display at full resolution, without our windows or the cursor
    qreal pixelScale = 1;       // pixels per logical pixel of that display
};

// One window of another program that the user may pick.
struct WindowCandidate {
    WindowInfo window;   // captured alone when the user picks it
    QRectF frame;        // logical pixels in Qt's global coordinates (those of QScreen::geometry)
    QString title;       // "Application — Title", empty parts dropped
};

struct FrozenScreens {
    QList<FrozenDisplay> displays;   // primary first; only displays that have a QScreen
    QList<WindowCandidate> windows;  // front-most first
};
