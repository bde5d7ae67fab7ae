#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QRectF>

// Drawing helpers shared by the renderer, the overlay and the views. Every painter here has its
// origin at the top-left corner with y down.
namespace Draw {

// Draws the image stretched to fill the rectangle, upright.
void image(const QImage &image, const QRectF &rect, QPainter &ctx);

// Fills the rectangle with corners of radius min(height / 2, 12): a capsule up to 24 high.
void pill(const QRectF &rect, const QColor &color, QPainter &ctx);

// Strokes the path with a dashed pen, its dashes laid out along the path in user units and
// filled. Qt's own drawing of thin dashed lines restarts the dashes wherever the device cuts a
// line, so a drawing cut into bands would dash differently from the whole.
void dashedStroke(const QPainterPath &path, const QPen &pen, QPainter &ctx);

// Device pixels per unit of the painter's current user space (device pixel ratio included),
// never below 0.01.
qreal deviceScale(const QPainter &ctx);

// A linear gradient from the rectangle's top-left to its bottom-right corner, the colours evenly
// spread along it.
QLinearGradient diagonalGradient(const QList<QColor> &colors, const QRectF &rect);

// The handwritten face of text annotations, `size` logical pixels high.
QFont handwrittenFont(qreal size);

// The rounded face of annotation text, step numbers and the inline text field.
QFont roundedFont(qreal size, QFont::Weight weight);

// The desktop's interface font of that kind, `size` logical pixels high on `device` (fractions
// kept), for the labels of the program's own controls.
QFont systemFont(qreal size, QFont::Weight weight, const QPaintDevice *device,
                 QFontDatabase::SystemFont kind = QFontDatabase::GeneralFont);

} // namespace Draw
