#pragma once

#include <QColor>
#include <QPalette>

// The text colour of the theme at the opacities of the label hierarchy, so that glyphs, rims
// and tints follow a light or dark theme. Controls on dark glass give themselves a white text
// colour and use the same functions.
namespace LabelColor {

inline constexpr qreal primary = 0.85;
inline constexpr qreal secondary = 0.5;
inline constexpr qreal tertiary = 0.26;

// The text colour at `opacity`.
inline QColor of(const QPalette &palette, qreal opacity)
{
    // The active group: a disabled control fades by its opacity, not by the theme's grey.
    QColor color = palette.color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace LabelColor
