#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

// Colours in and out of the "#RRGGBB" form in which they are stored, shown, copied and typed.

// The opaque sRGB colour of "#RRGGBB" or "RRGGBB" (either case), with spaces and tabs around
// it allowed but not line breaks; nothing for any other text.
std::optional<QColor> colorFromHex(QStringView hex);

// "#RRGGBB" in upper case; alpha is ignored, components outside 0...1 are clamped.
QString hexString(const QColor &color);

// Weighted brightness of the sRGB components as they are (not linearised).
qreal luminance(const QColor &color);

// The colour for text drawn on this colour: near-black on light colours, else white.
QColor contrasting(const QColor &color);
