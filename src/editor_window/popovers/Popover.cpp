/*
 * Places a popup window beside its anchor and paints its frame. popup() collects the anchor's
 * global rectangle, the screen's available area and the size hint and hands them to placement(),
 * which is arithmetic alone: besides() picks the side along one axis, centring sets the other, and
 * clampSpan() then limits both. The mouse press and show handlers share the WA_NoMouseReplay
 * attribute, set by a press on the anchor and cleared by the next show.
 */
#include "editor_window/popovers/Popover.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int border = 1;

// Where a span of `length` goes beside [low, high): after it by `gap`, or before it when it
// does not fit after but fits before.
int besides(int low, int high, int length, bool after, int min, int max)
{
    // With an anchor at [100, 120), length 50 and a range of [0, 160), after would start at 126
    // and end at 176, which does not fit; before starts at 44, which does, so 44 is returned.
    const int afterStart = high + Popover::gap;
    const int beforeStart = low - Popover::gap - length;
    const bool fitsAfter = afterStart + length <= max;
    const bool fitsBefore = beforeStart >= min;
    // When neither side fits, the side asked for is kept, and clampSpan() later pulls the span
    // back on screen, possibly over the anchor.
    if (after)
        return fitsAfter || !fitsBefore ? afterStart : beforeStart;
    return fitsBefore || !fitsAfter ? beforeStart : afterStart;
}

// Keeps [start, start + length) inside [min, max), its start first when it is longer.
int clampSpan(int start, int length, int min, int max)
{
    // The outer max makes the start win: a span of 120 in [0, 100) gives min(start, -20), which is
    // then raised to 0.
    return std::max(min, std::min(start, max - length));
}

} // namespace

Popover::Popover(QWidget *content, QWidget *anchor, Side side)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_content(content)
    , m_anchor(anchor)
    , m_side(side)
{
    setObjectName(QStringLiteral("Popover"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(border, border, border, border);
    layout->addWidget(content);
}

QRect Popover::placement(const QRect &anchor, const QSize &size, Side side, const QRect &available)
{
    // x + width is one past the last pixel, whereas QRect::right() is the last pixel itself; the
    // helpers expect the exclusive end.
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    int x = 0;
    int y = 0;
    if (side == Side::below || side == Side::above) {
        x = anchor.x() + (anchor.width() - size.width()) / 2;
        y = besides(anchor.y(), anchorBottom, size.height(), side == Side::below, available.y(), bottom);
    } else {
        x = besides(anchor.x(), anchorRight, size.width(), side == Side::trailing, available.x(), right);
        y = anchor.y() + (anchor.height() - size.height()) / 2;
    }
    return {clampSpan(x, size.width(), available.x(), right), clampSpan(y, size.height(), available.y(), bottom),
            size.width(), size.height()};
}

QRect Popover::anchorFrame() const
{
    // The anchor is held by a QPointer, so a destroyed one reads as null and gives an empty frame.
    if (!m_anchor)
        return {};
    return QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
}

void Popover::popup()
{
    const QRect anchor = anchorFrame();
    QScreen *screen = m_anchor ? m_anchor->screen() : nullptr;
    // The screen under the anchor's centre wins over the one its window is assigned to, which
    // matters when a window straddles two screens. If the centre is on no screen, the anchor's own
    // screen stays.
    if (QScreen *under = QGuiApplication::screenAt(anchor.center()))
        screen = under;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.center(), QSize(1, 1));
    adjustSize();
    setGeometry(placement(anchor, sizeHint(), m_side, available));
    show();
}

void Popover::toggle()
{
    if (isVisible())
        close();
    else
        popup();
}

void Popover::mousePressEvent(QMouseEvent *event)
{
    // The press that closes the popover must not reach the anchor too, or a toggle button
    // would open it again at once.
    if (!rect().contains(event->position().toPoint()) && anchorFrame().contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    // The base class closes a popup that is pressed outside its rectangle.
    QWidget::mousePressEvent(event);
}

void Popover::showEvent(QShowEvent *event)
{
    // Without this reset, one press on the anchor would suppress the replay for later closings by
    // clicks elsewhere too.
    setAttribute(Qt::WA_NoMouseReplay, false);
    QWidget::showEvent(event);
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted from the hide event so that Escape and outside clicks are reported as well as
    // toggle().
    emit closed();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QColor rim = palette().windowText().color();
    rim.setAlphaF(0.18);
    painter.setPen(QPen(rim, border));
    // The half-pixel inset centres the pen on the outermost pixels, inside the margin the layout
    // leaves around the content; at the bare edge, half the line would fall outside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
