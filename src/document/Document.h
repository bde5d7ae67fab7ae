#pragma once

#include "document/Annotation.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QUuid>

#include <optional>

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

    // The position of the annotation with this id, or -1 (also for no id).
    qsizetype indexOf(const std::optional<QUuid> &id) const
    {
        for (qsizetype i = 0; id && i < annotations.size(); ++i) {
            if (annotations[i].id == *id)
                return i;
        }
        return -1;
    }
    // The annotation with this id, or null.
    const Annotation *find(const std::optional<QUuid> &id) const
    {
        const qsizetype i = indexOf(id);
        return i < 0 ? nullptr : &annotations[i];
    }
    Annotation *find(const std::optional<QUuid> &id)
    {
        const qsizetype i = indexOf(id);
        return i < 0 ? nullptr : &annotations[i];
    }
};
