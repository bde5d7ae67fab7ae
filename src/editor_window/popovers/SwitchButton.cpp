/*
 * Draws a checkable button as a track with a sliding knob. The on/off state lives in
 * QAbstractButton, and painting reads it through isChecked() to choose both the track colour and
 * the knob's end.
 */
#include "editor_window/popovers/SwitchButton.h"

#include "document/Palette.h"
#include "editor_window/LabelColor.h"

#include <QPainter>

namespace {

constexpr qreal knobInset = 2;

} // namespace

SwitchButton::SwitchButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(switchSize);
    setFocusPolicy(Qt::NoFocus);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // As a QRectF, right() is x + width, which the knob's position below relies on.
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(isChecked() ? Palette::brand() : LabelColor::of(palette(), 0.15));
    painter.drawRoundedRect(track, radius, radius);

    // At 38 by 22 the knob is 22 - 4 = 18 wide, with x = 38 - 2 - 18 = 18 when on and 2 when off.
    const qreal side = track.height() - 2 * knobInset;
    const qreal x = isChecked() ? track.right() - knobInset - side : track.left() + knobInset;
    const QRectF knob(x, knobInset, side, side);
    painter.setBrush(QColor(0, 0, 0, 30));
    // The shadow goes first, so the white knob covers all but its lower rim.
    painter.drawEllipse(knob.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}
