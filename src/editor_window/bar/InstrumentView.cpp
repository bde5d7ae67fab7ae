/*
 * Draws one instrument and animates how far it sticks out. Selection and hover are turned into a
 * target shift by offset(), slideTo() moves m_shown towards it, and each step repaints the drawing
 * displaced by m_shown. The shape is drawn upright by draw(), while paintEvent() turns and places
 * it for the docked edge, so the shape code knows nothing of edges. Setters given the value they
 * already hold return early, which keeps a running slide from starting again.
 */
#include "editor_window/bar/InstrumentView.h"

#include "document/Draw.h"
#include "document/Palette.h"
#include "document/Shadow.h"
#include "editor_window/Motion.h"
#include "editor_window/palette/ToolButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int hoverMs = 120;
constexpr int selectMs = 280;

QColor white(qreal level, qreal opacity = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(opacity));
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The horizontal gradient across a body of width b starting at x0.
QLinearGradient across(qreal x0, qreal b, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(x0, 0, x0 + b, 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon() leaves the outline open; this adds the last edge back to the first point.
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace

InstrumentView::InstrumentView(Tool tool, QWidget *parent)
    : QAbstractButton(parent)
    , m_tool(tool)
    , m_shown(offset(false, false))
    , m_slide(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(ToolButton::helpText(tool));
    setFixedSize(drawingSize.width(), trayDepth);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toReal();
        update();
    });
}

// A larger value sits lower in the tray. Selection is tested first, so hovering over a selected
// instrument does not change its target.
qreal InstrumentView::offset(bool selected, bool hover)
{
    if (selected)
        return 2;
    return hover ? 16 : 22;
}

// The drawing has its tip up, which suits the bottom edge. Turned 90 degrees clockwise the tip
// points right, away from the left edge.
qreal InstrumentView::angle(PaletteEdge edge)
{
    switch (edge) {
    case PaletteEdge::bottom:
        return 0;
    case PaletteEdge::top:
        return 180;
    case PaletteEdge::left:
        return 90;
    case PaletteEdge::right:
        return -90;
    }
    return 0;
}

void InstrumentView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    slideTo(offset(m_selected, m_hover), selectMs);
}

void InstrumentView::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void InstrumentView::setEdge(PaletteEdge edge)
{
    if (edge == m_edge)
        return;
    m_edge = edge;
    // The cell's long side has to stand at a right angle to the docked edge, so 34×64 becomes
    // 64×34 when the edge is vertical.
    setFixedSize(isVertical(edge) ? QSize(trayDepth, drawingSize.width()) : QSize(drawingSize.width(), trayDepth));
    update();
}

void InstrumentView::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    slideTo(offset(m_selected, m_hover), hoverMs);
    QAbstractButton::enterEvent(event);
}

void InstrumentView::leaveEvent(QEvent *event)
{
    m_hover = false;
    slideTo(offset(m_selected, m_hover), hoverMs);
    QAbstractButton::leaveEvent(event);
}

// Stops first, since a slide still running would go on writing m_shown. The new one starts from
// where the drawing is now: a pointer that leaves when the rise has reached 18 sends it from 18
// back to 22 without a jump.
void InstrumentView::slideTo(qreal target, int milliseconds)
{
    m_slide->stop();
    const int duration = Motion::duration(milliseconds);
    // With no time to animate, or while the widget is not visible, the target is taken at once.
    if (duration == 0 || !isVisible()) {
        m_shown = target;
        update();
        return;
    }
    m_slide->setDuration(duration);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(target);
    m_slide->start();
}

void InstrumentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Unturned, the tray cell is 34 wide and 64 deep with the docked edge below; the 70-long
    // drawing sits on that edge, moved down by its offset, and what passes the cell is cut off.
    painter.translate(QRectF(rect()).center());
    painter.rotate(angle(m_edge));
    // The frame is placed relative to the cell's centre, so the turn above works for each edge. At
    // rest its top lies at -32 + 64 - 70 + 22 = -16, which is 16 below the cell's upper end at
    // -32.
    painter.translate(-drawingSize.width() / 2.0, -trayDepth / 2.0 + trayDepth - drawingSize.height() + m_shown);

    const qreal scale = Draw::deviceScale(painter);
    // The selected instrument casts a darker and wider shadow: alpha 71 against 31, blur 5 against
    // 2.
    const Shadow shadow = m_selected ? Shadow{QColor(0, 0, 0, 71), QPointF(0, 2 * scale), 5 * scale}
                                     : Shadow{QColor(0, 0, 0, 31), QPointF(0, 2 * scale), 2 * scale};
    // Reaches 10 below the frame because draw() carries the body 6 past it.
    const QRectF bounds = QRectF(QPointF(), QSizeF(drawingSize)).adjusted(-4, -4, 4, 10);
    shadow.draw(painter, bounds, [this](QPainter &p) { draw(p, m_tool, m_tint); });
}

void InstrumentView::draw(QPainter &painter, Tool tool, const QColor &tint)
{
    const qreal w = drawingSize.width();
    const qreal h = drawingSize.height();
    const qreal b = tool == Tool::pen ? 16 : 20;
    // The pen is 16 wide and starts at (34 - 16) / 2 = 9; the others are 20 wide and start at 7.
    const qreal x0 = (w - b) / 2;
    const qreal t = tool == Tool::eraser ? 18 : 24;

    // The body runs to y = 76, 6 past the frame. The shift is at least 2, so the rounded butt end
    // falls outside the cell.
    const QPainterPath body = rounded(QRectF(x0, t, b, h - t + 6), 4);
    painter.fillPath(body, across(x0, b, white(0.97), white(0.86)));
    painter.strokePath(body, QPen(QColor(0, 0, 0, 31), 0.6));

    switch (tool) {
    case Tool::pen:
        // The cone narrows from the body's width to 3.2 at y = 8, and the tinted point goes on
        // from there to y = 2.
        painter.fillPath(polygon({{x0, t}, {w / 2 - 1.6, 8}, {w / 2 + 1.6, 8}, {x0 + b, t}}),
                         across(x0, b, white(0.92), white(0.78)));
        painter.fillPath(polygon({{w / 2 - 1.6, 8}, {w / 2, 2}, {w / 2 + 1.6, 8}}), tint);
        painter.fillRect(QRectF(x0, t + 10, b, 5), tint);
        break;
    case Tool::highlighter:
        painter.fillPath(polygon({{x0 + 2, t}, {x0 + 4, 10}, {x0 + b - 4, 4}, {x0 + b - 2, t}}), withOpacity(tint, 0.85));
        // Drawn after the tip, so that this collar, from y = 22 to 28, covers the joint at 24.
        painter.fillPath(rounded(QRectF(x0 - 1, t - 2, b + 2, 6), 2), white(0.75));
        painter.fillRect(QRectF(x0, t + 12, b, 6), withOpacity(tint, 0.85));
        break;
    default:
        // The tint is not used here. For the eraser the head ends at y = 15 and the body starts at
        // 18; the collar from 13 to 22 bridges that gap.
        painter.fillPath(rounded(QRectF(x0, 6, b, t - 9), 3), across(x0, b, white(0.42), white(0.30)));
        painter.fillPath(rounded(QRectF(x0 - 1, t - 5, b + 2, 9), 2.5),
                         across(x0, b, Palette::boardWood(), withOpacity(Palette::boardWood(), 0.75)));
        break;
    }
}
