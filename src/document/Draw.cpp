#include "document/Draw.h"

#include <QFontDatabase>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Sizes are logical pixels, as on the platforms this look was designed for; Qt's points would
// come out a third larger. QFont only takes whole pixel sizes.
void setSize(QFont &font, qreal size)
{
    font.setPixelSize(std::max(1, qRound(size)));
}

QFont fontOf(const QString &family, qreal size, QFont::Weight weight)
{
    QFont font(family);
    setSize(font, size);
    font.setWeight(weight);
    return font;
}

} // namespace

namespace Draw {

void image(const QImage &image, const QRectF &rect, QPainter &ctx)
{
    // A QImage's first row is its top, so no flip is needed in a y-down painter.
    ctx.drawImage(rect, image);
}

void pill(const QRectF &rect, const QColor &color, QPainter &ctx)
{
    const qreal radius = std::min(rect.height() / 2, qreal(12));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, radius, radius);
    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    ctx.fillPath(path, color);
    ctx.restore();
}

qreal deviceScale(const QPainter &ctx)
{
    const QTransform t = ctx.deviceTransform();
    return std::max(std::hypot(t.m11(), t.m12()), 0.01);
}

QFont handwrittenFont(qreal size)
{
    // The faces of the original look first, then the one Debian ships (fonts-comic-neue).
    for (const char *family : {"Noteworthy", "Chalkboard SE", "Comic Neue"}) {
        const QString name = QString::fromLatin1(family);
        if (QFontDatabase::hasFamily(name))
            return fontOf(name, size, QFont::Bold);
    }
    return roundedFont(size, QFont::DemiBold);
}

QFont roundedFont(qreal size, QFont::Weight weight)
{
    // Quicksand (fonts-quicksand) stands in for the rounded design of the system font.
    const QString rounded = QStringLiteral("Quicksand");
    if (QFontDatabase::hasFamily(rounded))
        return fontOf(rounded, size, weight);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setSize(font, size);
    font.setWeight(weight);
    return font;
}

} // namespace Draw
