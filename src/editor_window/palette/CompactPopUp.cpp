/*
 * Paints the closed face of a combo box by hand: a translucent rounded shape, the current title
 * and a chevron. The paint step takes the title's room from titleRect, lets fittingFont shrink the
 * font to that room, and elides only what is still too wide at the smallest size.
 */
#include "editor_window/palette/CompactPopUp.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal cornerRadius = 6;
constexpr qreal leading = 6;
constexpr qreal chevronWidth = 6;
// The chevron's 6 pixels plus 4 on either side, 14 in all. A face 80 wide leaves the title 80 - 6
// - 14 = 60.
constexpr qreal chevronRoom = chevronWidth + 2 * 4;
constexpr int smallestPixelSize = 9;

} // namespace

CompactPopUp::CompactPopUp(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QFont CompactPopUp::fittingFont(QFont base, const QString &title, qreal room)
{
    // pixelSize() is -1 for a font set in points, so the resolved size comes from QFontInfo.
    int size = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    base.setPixelSize(size);
    // A base already at or below the smallest size comes back at its own size, even if the title
    // is too wide.
    while (size > smallestPixelSize && QFontMetricsF(base).horizontalAdvance(title) > room)
        base.setPixelSize(--size);
    return base;
}

QRectF CompactPopUp::titleRect() const
{
    return QRectF(rect()).adjusted(leading, 0, -chevronRoom, 0);
}

void CompactPopUp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    QColor fill = ink;
    fill.setAlpha(20);
    QColor rim = ink;
    rim.setAlpha(46);
    QPainterPath face;
    // Inset by half a pixel so that the one-pixel rim, centred on the path, stays inside the
    // widget.
    face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(face, fill);
    painter.strokePath(face, QPen(rim, 1));

    const QRectF room = titleRect();
    const QFont font = fittingFont(this->font(), currentText(), room.width());
    painter.setFont(font);
    painter.setPen(ink);
    const QString shown = QFontMetricsF(font).elidedText(currentText(), Qt::ElideRight, room.width());
    painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, shown);

    // The tip is the chevron's lowest point, 1.5 below the middle; its arms start 3 higher, so the
    // mark is centred vertically.
    const QPointF tip(width() - chevronRoom / 2, height() / 2.0 + chevronWidth / 4);
    QPainterPath chevron(tip + QPointF(-chevronWidth / 2, -chevronWidth / 2));
    chevron.lineTo(tip);
    chevron.lineTo(tip + QPointF(chevronWidth / 2, -chevronWidth / 2));
    painter.strokePath(chevron, QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
