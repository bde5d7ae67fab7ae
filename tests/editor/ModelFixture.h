#pragma once

#include "capture/CaptureResult.h"
#include "document/Annotation.h"
#include "document/Document.h"

#include <QColor>
#include <QImage>
#include <QTest>

// A capture of the given size, filled so that crops can be checked on pixels: each pixel's red
// and green channels hold its x and y.
inline CaptureResult makeShot(int width, int height, qreal pixelScale = 1)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 0x80));
    }
    return CaptureResult{image, pixelScale, std::nullopt};
}

inline Annotation makeRect(QPointF start, QPointF end = {40, 30})
{
    return Annotation(AnnotationKind::rectangle, start, end, QColor(Qt::red), 4);
}

inline Annotation makeStep(qint64 number)
{
    Annotation step(AnnotationKind::step, {10, 10}, {10, 10}, QColor(Qt::blue), 4);
    step.number = number;
    return step;
}

// Whole documents compare by image object, scale and annotations in order, each by id and shape.
inline bool sameDocument(const Document& a, const Document& b)
{
    if (a.image.cacheKey() != b.image.cacheKey() || a.pixelScale != b.pixelScale
        || a.annotations.size() != b.annotations.size())
        return false;
    for (qsizetype i = 0; i < a.annotations.size(); ++i) {
        const Annotation& x = a.annotations[i];
        const Annotation& y = b.annotations[i];
        if (x.id != y.id || x.kind != y.kind || x.start != y.start || x.end != y.end
            || x.color != y.color || x.lineWidth != y.lineWidth || x.text != y.text)
            return false;
    }
    return true;
}
