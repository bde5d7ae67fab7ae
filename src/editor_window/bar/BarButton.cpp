/*
 * Paints a symbol over an optional hover highlight, choosing both from the button's state at each
 * redraw.
 */
#include "editor_window/bar/BarButton.h"

#include "editor_window/LabelColor.h"

#include <QPainter>

// The base class is built before m_glyph, which is fine because the look only runs when painting,
// after construction.
BarButton::BarButton(const QString &symbol, const QString &help, QWidget *parent)
    : PlainButton(buttonSize, help, [this](QPainter &painter, const PlainButton &) { draw(painter); }, parent)
    , m_glyph(symbol)
{
}

void BarButton::draw(QPainter &painter)
{
    const QRectF bounds = rect();
    if (isEnabled() && hovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(LabelColor::of(palette(), hoverOpacity));
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    }
    const qreal opacity = isEnabled() ? LabelColor::primary : LabelColor::tertiary;
    m_glyph.paint(painter, bounds, symbolSide, LabelColor::of(palette(), opacity));
}
