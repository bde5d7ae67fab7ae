/*
 * Turns pointer positions into whole values and values back into a knob position. valueAt() and
 * knobCenter() are inverses but for rounding and clamping, so a change to the knob's travel has to
 * be made in both. The mouse handlers pass positions to track(), which stores a new step and
 * reports it, while setValue() stores silently, so a listener can feed the value back without a
 * loop.
 */
#include "editor_window/bar/WedgeSlider.h"

#include "document/Draw.h"
#include "document/Shadow.h"
#include "editor_window/LabelColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

WedgeSlider::WedgeSlider(Range range, QWidget *parent)
    : QWidget(parent)
    , m_range(range)
    , m_value(range.first)
{
    setFixedSize(controlSize);
    setFocusPolicy(Qt::NoFocus);
}

void WedgeSlider::setValue(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

qreal WedgeSlider::valueAt(qreal x, qreal width, Range range)
{
    const qreal span = width - knobWidth;
    const qreal along = x - knobWidth / 2;
    // In a control 190 wide the centre travels 156. With a range of 1 to 20, x = 95 gives 78 / 156
    // = 0.5, then 1 + 9.5 = 10.5, rounded to 11. The division is left out when span is 1 or less,
    // as it could then be zero or negative.
    const qreal t = std::clamp(span > 1 ? along / span : along, qreal(0), qreal(1));
    // std::round takes halves away from zero, so a pointer exactly between two steps gets the
    // higher one.
    return std::round(range.first + t * (range.second - range.first));
}

qreal WedgeSlider::knobCenter(qreal value, qreal width, Range range)
{
    const qreal extent = range.second - range.first;
    // A range with equal ends would divide by zero; the knob then stands at the left end.
    const qreal t = extent != 0 ? (value - range.first) / extent : 0;
    return knobWidth / 2 + (width - knobWidth) * t;
}

void WedgeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    const qreal middle = h / 2;

    QPainterPath wedge;
    // The wedge is 2 high at the left and 0.72 of the height at the right, 21.6 of 30.
    wedge.moveTo(2, middle - 1);
    wedge.lineTo(w - 2, middle - 0.36 * h);
    wedge.lineTo(w - 2, middle + 0.36 * h);
    wedge.lineTo(2, middle + 1);
    wedge.closeSubpath();
    painter.fillPath(wedge, LabelColor::of(palette(), 0.06));
    painter.strokePath(wedge, QPen(LabelColor::of(palette(), 0.35), 1));

    // A stored width outside the range (the settings file is not clamped) would put the knob
    // outside the control; it is drawn at the nearest end instead.
    const qreal x = std::clamp(knobCenter(m_value, w, m_range), knobWidth / 2, w - knobWidth / 2);
    QPainterPath knob;
    knob.addRoundedRect(QRectF(x - knobWidth / 2, middle - knobHeight / 2, knobWidth, knobHeight), knobRadius,
                        knobRadius);
    // Offset and blur are given in logical pixels; the shadow takes device pixels.
    const qreal scale = Draw::deviceScale(painter);
    const Shadow shadow{QColor(0, 0, 0, 64), QPointF(0, 1 * scale), 2 * scale};
    // The margin is larger below than above because the shadow falls downwards.
    shadow.draw(painter, knob.boundingRect().adjusted(-3, -3, 3, 4), [&](QPainter &p) {
        p.fillPath(knob, Qt::white);
        p.strokePath(knob, QPen(QColor(0, 0, 0, 20), 0.5));
    });
}

void WedgeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    // Sent before track(), so that a value set by the press itself falls inside the gesture.
    emit gestureStarted();
    track(event->position().x());
}

// Qt goes on sending moves to the pressed widget when the pointer leaves it; valueAt() holds those
// at the ends of the range.
void WedgeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        track(event->position().x());
}

void WedgeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go of another button during a drag does not end the gesture.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    track(event->position().x());
    m_dragging = false;
    emit gestureFinished();
}

void WedgeSlider::track(qreal x)
{
    const qreal value = valueAt(x, width(), m_range);
    if (value == m_value)
        return;
    // Stored before the signal, so a listener that calls setValue() with the same value returns at
    // once.
    m_value = value;
    update();
    emit valueEdited(value);
}
