/*
 * Tints a symbol on the first paint and reuses the image while colour, size and pixel ratio stay
 * the same.
 */
#include "editor_window/SymbolGlyph.h"

#include "document/Draw.h"
#include "services/SymbolIcon.h"

#include <QPainter>

SymbolGlyph::SymbolGlyph(QString symbol)
    : m_symbol(std::move(symbol))
{
}

void SymbolGlyph::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    // Zero matches no real pixel ratio, so the next paint tints the new symbol even when colour
    // and size are unchanged.
    m_ratio = 0;
}

void SymbolGlyph::paint(QPainter &painter, const QRectF &rect, qreal side, const QColor &color)
{
    const qreal ratio = Draw::deviceScale(painter);
    if (color != m_color || side != m_side || ratio != m_ratio) {
        const int pixels = qRound(side);
        m_image = SymbolIcon::tinted(m_symbol, QSize(pixels, pixels), ratio, color);
        m_color = color;
        m_side = side;
        m_ratio = ratio;
    }
    if (m_image.isNull())
        return;
    QRectF target(0, 0, side, side);
    target.moveCenter(rect.center());
    painter.drawImage(target, m_image);
}
