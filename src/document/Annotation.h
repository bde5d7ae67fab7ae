#pragma once

#include "document/AnnotationKind.h"
#include "document/ArrowStyle.h"
#include "document/BlurStyle.h"
#include "document/TextLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

// One drawn object. Coordinates and lengths are pixels of the document's image, origin at its
// top-left corner, y down. Copies keep the id; every construction makes a new one. The id is
// how the editor finds an annotation again across document copies, and it seeds the jitter
// of the hand-drawn arrow. There is deliberately no equality.
//
// The geometry members (AnnotationGeometry.cpp) are what the renderer, the canvas and the
// self-test share, so they agree to the pixel on where an annotation is. They are pure
// functions of the fields (text ones also of the font metrics); nothing is cached.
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

    // An arrow or line, which may carry a curve control point.
    bool isCurvable() const;
    // A step or a callout, which may carry a pointer tail.
    bool supportsPointer() const;
    // The kinds whose edit nodes the editor draws and lets the user drag.
    bool hasNodes() const;

    // The standardized rectangle spanned by start and end.
    QRectF rect() const;
    // The corners of rect(): top-left, top-right, bottom-left, bottom-right.
    std::array<QPointF, 4> imageCorners() const;
    qreal stepRadius() const;

    TextAttributes textAttributes() const;
    // Lays the text out (an empty text as one space) at the block's wrap width, for drawing
    // at `start` or placing a caret; returns the measured size, unrounded.
    QSizeF layOutText(QTextLayout &layout) const;
    // The laid-out size of the text block, without padding, in whole pixels.
    QSizeF textSize() const;
    // The callout's padding across and up and down; none for plain text.
    QSizeF textPadding() const;
    // The text block with its padding; the text's top-left corner stays at `start`.
    QRectF textBubble() const;

    // Whether the pointer tail shows: a pointer on or close to its badge or bubble has none.
    bool hasPointer() const;
    // Where a pointer tail points by default (asked for kinds that support one).
    QPointF suggestedPointer() const;
    // Where the pointer's edit node is drawn and grabbed.
    QPointF pointerNode() const;

    // The control point, or the midpoint of start and end for a straight line.
    QPointF effectiveControl() const;
    // The curve's point at t = 0.5, which is its edit node.
    QPointF curveMidpoint() const;
    // n + 1 points of the quadratic curve from start to end; n below 1 counts as 1.
    QList<QPointF> curveSamples(int n = 48) const;

    // What the drawing covers, for picking and the selection box.
    QRectF bounds() const;
    // Whether a click at p picks the annotation, with `tolerance` in image pixels.
    bool hitTest(QPointF p, qreal tolerance) const;

    // Bends the curve so that it passes through p at t = 0.5, or straightens it when p is
    // within a quarter of the line width of the straight line's midpoint.
    void setCurveMidpoint(QPointF p);
    // Moves the whole annotation by `by`.
    void offset(QPointF by);

    // Field by field; an image counts as the same only when it is the same image object.
    bool sameAs(const Annotation &other) const;
};
