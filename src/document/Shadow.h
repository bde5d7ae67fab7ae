#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <functional>

class QPainter;

// What a shadow paints for a long rounded rectangle, kept short: along the rectangle's straight
// middle its shadow is the same at every length, so it is made for a rectangle shortened by
// `grow`, whose column `middle.x()` and row `middle.y()` stand for that whole middle.
struct ShortShadow {
    QImage image;
    QPoint middle;
    QSize grow;

    // The long rectangle's shadow, the middle repeated.
    QImage stretched() const;
    // Paints the long rectangle's shadow, its top-left corner at `at`, a pixel of it on each
    // device pixel, without making it.
    void draw(QPainter &painter, QPointF at) const;
};

// A soft drop shadow cast by whatever one drawing call paints: the drawn alpha, blurred, tinted
// with `color` and moved by `offset`, lies under the drawing. Offset and blur are in device
// pixels, so a shadow looks the same at every zoom; the offset's y points down.
struct Shadow {
    QColor color;
    QPointF offset;
    qreal blur = 0; // about twice the Gaussian's standard deviation

    // Paints the shadow of `content` and then `content` itself, both through one layer over
    // `bounds` (in the painter's user space), which must cover everything content paints,
    // strokes included: what falls outside is cut off.
    void draw(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content) const;
    // Paints only the shadow that `content` would cast, not the content itself.
    void cast(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content) const;
    // What `cast` paints into a transparent image of `size` pixels for a filled, antialiased
    // rectangle with corners of `radius`, both in its pixels; the cost does not grow with the
    // rectangle.
    ShortShadow castRoundedRect(QSize size, const QRectF &rect, qreal radius) const;

private:
    void paint(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content,
               bool withContent) const;
};
