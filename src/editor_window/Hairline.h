#pragma once

#include <QColor>
#include <QPalette>

namespace Hairline {

// Separators are the text colour at 12 %, so they follow a light or dark theme.
inline QColor color(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.12f);
    return color;
}

} // namespace Hairline
