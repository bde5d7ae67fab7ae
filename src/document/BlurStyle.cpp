/*
 * Lists the blur styles and gives their raw values and Spanish titles, with anything but `blur`
 * treated as pixelate.
 */
#include "document/BlurStyle.h"

template <>
QList<BlurStyle> allCases<BlurStyle>()
{
    return {BlurStyle::pixelate, BlurStyle::blur};
}

QString rawValue(BlurStyle style)
{
    return style == BlurStyle::blur ? QStringLiteral("blur") : QStringLiteral("pixelate");
}

QString title(BlurStyle style)
{
    return style == BlurStyle::blur ? QStringLiteral("Desenfocar") : QStringLiteral("Pixelar");
}
