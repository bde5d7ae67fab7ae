/*
 * Paints three kinds of small button from state that their setters hold. Each setter returns early
 * on an equal value and otherwise schedules a repaint, so callers can pass the current value as
 * often as they like. A click does not change that state here; the owner sets it. The width button
 * and the toggle share one highlight, painted first so that the dot or glyph lies over it.
 */
#include "editor_window/palette/StyleButtons.h"

#include "editor_window/LabelColor.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal highlightOpacity = 0.12;
constexpr qreal highlightRadius = 7;
constexpr int symbolSide = 16;

// Fills the button's whole rectangle in a colour derived from its own palette, so the highlight
// follows the palette in force.
void paintHighlight(QPainter &painter, const QWidget &button)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(button.rect()), highlightRadius, highlightRadius);
    painter.fillPath(shape, LabelColor::of(button.palette(), highlightOpacity));
}

} // namespace

WidthButton::WidthButton(int index, QWidget *parent)
    : QAbstractButton(parent)
    , m_index(index)
{
    setFixedSize(26, 28);
    setFocusPolicy(Qt::NoFocus);
}

void WidthButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void WidthButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected)
        paintHighlight(painter, *this);
    // Half the diameter, as drawEllipse takes radii: index 2 gives 4 + 3.5 * 2 = 11, so 5.5.
    const qreal r = dotDiameter(m_index) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(LabelColor::of(palette(), LabelColor::primary));
    painter.drawEllipse(QRectF(rect()).center(), r, r);
}

StyleToggle::StyleToggle(const QString &symbolOn, const QString &symbolOff, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyphOn(symbolOn)
    , m_glyphOff(symbolOff)
{
    setFixedSize(28, 28);
    setFocusPolicy(Qt::NoFocus);
}

void StyleToggle::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void StyleToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_on)
        paintHighlight(painter, *this);
    (m_on ? m_glyphOn : m_glyphOff).paint(painter, QRectF(rect()), symbolSide, LabelColor::of(palette(), LabelColor::primary));
}

MoreColorsButton::MoreColorsButton(QWidget *parent)
    : SwatchButton(QColor(), 18, 3, 0, parent)
{
}

void MoreColorsButton::setCurrent(const QColor &color)
{
    if (color == m_current)
        return;
    m_current = color;
    update();
}

void MoreColorsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();

    // Red at three o'clock, then clockwise through the hues. Qt's conical gradient runs
    // anticlockwise, so the stops go in reverse.
    const QColor hues[] = {Qt::red, QColor(255, 149, 0), Qt::yellow, Qt::green, Qt::cyan, Qt::blue,
                           QColor(175, 82, 222), Qt::red};
    QConicalGradient wheel(centre, 0);
    // Eight colours make seven equal steps. Red stands at both ends, so the wheel closes without a
    // seam.
    const int last = int(std::size(hues)) - 1;
    for (int i = 0; i <= last; ++i)
        wheel.setColorAt(1 - qreal(i) / last, hues[i]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wheel);
    painter.drawEllipse(centre, 9, 9);

    // Painted after the wheel so that it covers the middle; the white outline parts the current
    // colour from the hues around it.
    painter.setBrush(m_current);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(centre, 4, 4);
}
