/*
 * Draws a label's text over a translucent rounded plate that takes its tint from the text colour.
 */
#include "shell/preferences/KeyChip.h"

#include <QPainter>

namespace {

constexpr qreal plateRadius = 5;
constexpr qreal plateOpacity = 0.08;

} // namespace

KeyChip::KeyChip(QWidget* parent)
    : QLabel(parent)
{
    QFont face(QStringLiteral("Quicksand"));
    face.setPixelSize(12);
    face.setWeight(QFont::DemiBold);
    setFont(face);
    // The margins enlarge the label's size hint and inset its text, which leaves the plate visible
    // around the keys.
    setContentsMargins(7, 2, 7, 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyChip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette().color(QPalette::WindowText);
    plate.setAlphaF(plateOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(rect()), plateRadius, plateRadius);
    // QLabel opens its own painter on this widget, so this one must end first. The plate is drawn
    // before the text to lie under it.
    painter.end();
    QLabel::paintEvent(event);
}
