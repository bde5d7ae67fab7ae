#pragma once

#include "document/Annotation.h"

#include <QImage>
#include <QList>
#include <QSizeF>

// An edited capture. The image is shared and never changed in place (a crop makes a new one);
// the editor keeps whole copies of documents for undo and redo.
struct Document {
    QImage image;
    // Drawn first to last; the last one is on top.
    QList<Annotation> annotations;
    // Image pixels per screen point of the capture.
    qreal pixelScale = 1;

    // The image's size in pixels, whatever the pixel scale.
    QSizeF imageSize() const { return QSizeF(image.size()); }
};
