#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The glass look of floating controls (toast, thumbnail, tool palette, arrow options bar): a
// translucent dark fill in the shape, a hairline white rim and a soft shadow below. The shadow
// reaches up to `glassShadowMargin` beyond the shape, so the widget leaves that much room.
inline constexpr qreal glassShadowMargin = 16;

// Secondary glyphs and texts on the glass. The label colours' secondary opacity is meant for
// opaque grounds; over the translucent fill it would read at about 3:1.
inline const QColor glassSecondary = QColor(255, 255, 255, 191);

// A capsule: a rounded rectangle whose corner radius is half its shorter side.
void glassCapsule(QPainter &painter, const QRectF &shape);
// A rounded rectangle with the given corner radius in logical pixels.
void glassRounded(QPainter &painter, const QRectF &shape, qreal cornerRadius);
