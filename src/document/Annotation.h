#pragma once

#include "document/AnnotationKind.h"
#include "document/ArrowStyle.h"
#include "document/BlurStyle.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

// One drawn object. Coordinates and lengths are pixels of the document's image, origin at its
// top-left corner, y down. Copies keep the id; every construction makes a new one. The id is
// how the editor finds an annotation again across document copies, and it seeds the jitter
// of the hand-drawn arrow. There is deliberately no equality.
struct Annotation {
    Annotation(AnnotationKind kind, QPointF start, QPointF end, QColor color, qreal lineWidth);

    QUuid id = QUuid::createUuid();
    AnnotationKind kind;
    QPointF start;
    QPointF end;
    // The freehand stroke of a pen or highlighter, in drawing order.
    QList<QPointF> points;
    QColor color;
    qreal lineWidth;
    // Rectangle, ellipse: filled instead of outlined; text: drawn as a callout bubble.
    bool filled = false;
    QString text;
    // Also sizes the step badge and the callout padding.
    qreal fontSize = 32;
    qint64 number = 1;
    BlurStyle blurStyle = BlurStyle::pixelate;
    std::optional<QImage> image;
    ArrowStyle arrowStyle = ArrowStyle::filled;
    bool handwritten = false;
    // Control point of the quadratic curve of an arrow or line; absent means straight.
    std::optional<QPointF> control;
    // Tip of the pointer tail of a step or callout.
    std::optional<QPointF> pointer;
    // Fixed width of a text block, which its text wraps to; absent means as wide as its
    // longest line.
    std::optional<qreal> boxWidth;
};
