#pragma once

#include "platform/x11/WindowSource.h"

#include <QImage>
#include <QRect>

class X11Connection;

// Reads pixels of the root window or of one window, without the cursor.
namespace X11Grab {

QImage area(X11Connection& x, const QRect& area);
// Through Composite, so covered parts show the window's own content; without Composite, what the
// screen shows at the window's frame.
QImage window(X11Connection& x, const WindowInfo& window);

// The image in memory of its own, for what keeps it long (an editor): a copy when its pixels
// still live in memory the X server writes captures into, the image itself otherwise.
QImage ownCopy(const QImage& image);

} // namespace X11Grab
