/*
 * Paints a small icon button by hand: a centred white symbol with a faint capsule behind it under
 * the pointer. Enter and leave events set the hover flag and request a repaint, and the paint step
 * reads it. Clicks are left to QAbstractButton.
 */
#include "shell/thumbnail/ThumbAction.h"

#include "services/SymbolIcon.h"

#include <QPainter>

namespace {

// Breeze draws its action icons for 16 pixels; other sizes blur them.
constexpr int glyphSide = 16;

} // namespace

ThumbAction::ThumbAction(const QString &symbol, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setToolTip(title);
    // Clicking the button does not take the keyboard focus from another widget.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(size);
}

void ThumbAction::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The symbol is rendered on the first paint and kept. It is rendered again only when the pixel
    // ratio changes, as when the window moves to a screen with another scale.
    if (m_glyph.isNull() || m_glyph.devicePixelRatio() != ratio)
        m_glyph = SymbolIcon::tinted(m_symbol, QSize(glyphSide, glyphSide), ratio, Qt::white);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        const QRectF capsule = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 36));
        // Half the height as radius makes the ends full half circles: 13 for a height of 26.
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    }
    // Centres the symbol: in a 34 by 26 button its corner is at (9, 5).
    const QPointF corner((width() - glyphSide) / 2.0, (height() - glyphSide) / 2.0);
    painter.drawImage(corner, m_glyph);
}

void ThumbAction::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ThumbAction::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
