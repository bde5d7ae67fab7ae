/*
 * Paints a fixed-size tool button whose background depends on two things: the selected flag, set
 * from outside, and whether the pointer is over it. Selection is tested first, so a selected
 * button looks the same with or without the pointer. Changes to either only schedule a repaint,
 * and paintEvent reads the state afresh.
 */
#include "editor_window/palette/ToolButton.h"

#include "document/Color.h"
#include "document/Palette.h"
#include "editor_window/LabelColor.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int side = 29;
constexpr int symbolSide = 16;
constexpr qreal cornerRadius = 9;

const QColor &gradientEnd()
{
    // Parsed once, at first use, and shared by all the buttons. The result is dereferenced
    // unchecked, so the text must stay a valid colour.
    static const QColor violet = *colorFromHex(u"#9A5CF2");
    return violet;
}

} // namespace

ToolButton::ToolButton(Tool tool, QWidget *parent)
    : QAbstractButton(parent)
    , m_tool(tool)
    , m_glyph(::symbol(tool))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(helpText(tool));
}

QString ToolButton::helpText(Tool tool)
{
    // The two-argument form replaces both places in one pass, so a percent sign in the title is
    // not taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(::title(tool), ::shortcut(tool).toUpper());
}

void ToolButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ToolButton::enterEvent(QEnterEvent *event)
{
    // The hover fill depends on underMouse(), so entering and leaving each need a repaint of their
    // own.
    update();
    QAbstractButton::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    if (m_selected) {
        QLinearGradient fill(frame.topLeft(), frame.bottomRight());
        fill.setColorAt(0, Palette::brand());
        fill.setColorAt(1, gradientEnd());
        painter.fillPath(shape, fill);
    } else if (underMouse()) {
        painter.fillPath(shape, LabelColor::of(palette(), 0.08));
    }
    // White on the gradient; otherwise the label colour of the current palette.
    m_glyph.paint(painter, frame, symbolSide, m_selected ? QColor(Qt::white) : LabelColor::of(palette(), LabelColor::primary));
}
