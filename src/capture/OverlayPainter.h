#pragma once

#include "capture/OverlayMode.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// The pieces an overlay view paints over its frozen display, in view coordinates.
namespace OverlayPainter {

// One entry of the hint bar: a key (may be empty) and what it does.
struct HintRow {
    QString key;
    QString text;
};

QList<HintRow> hintRows(OverlayMode mode);

// "W × H"; a window's label puts its title (when it has one) and three spaces before it.
QString sizeText(const QSize &size);
QString windowLabel(const QString &title, const QSize &size);

// A system font `size` logical pixels high (fractions kept) on a paint device.
QFont font(QFontDatabase::SystemFont kind, qreal size, QFont::Weight weight, const QPaintDevice *device);

// Darkens everything outside the selection; the whole display without one.
void drawVeil(QPainter &ctx, const QRectF &bounds, const std::optional<QRectF> &sel);
// The two-line frame around the selection, with a dot at each corner when asked.
void drawFrame(QPainter &ctx, const QRectF &sel, bool cornerDots);
// Where the size label's background goes for text of `textSize`, and for `label` on a device.
QRectF sizeLabelRect(const QRectF &sel, const QRectF &bounds, const QSizeF &textSize);
QRectF sizeLabelRect(const QRectF &sel, const QRectF &bounds, const QString &label, const QPaintDevice *device);
// The label below the selection, or inside it along its bottom edge near the display's
// bottom; never closer than 6 to the left or right edge.
void drawSizeLabel(QPainter &ctx, const QRectF &sel, const QRectF &bounds, const QString &label);
// The keys of the mode, centred near the top of the display.
QRectF hintBarRect(const QRectF &bounds, OverlayMode mode, const QPaintDevice *device);
void drawHintBar(QPainter &ctx, const QRectF &bounds, OverlayMode mode);

// Draws the hint bar of every mode and a size label into a small image of its own, so that the
// overlay finds their fonts loaded and their glyphs made. GUI thread: the overlay paints there,
// and font caches are per thread.
void loadFonts();

}
