/*
 * Turns pointer and key events into one outcome for the controller and paints the frozen display
 * with the current selection over it. The state is small: the two corners of a drag and the last
 * pointer position, each absent when there is none. selection() derives the rectangle from them
 * and from the controller's mode, and the drawing, the size label and the repaint area all start
 * from it. The controller is held weakly, so code here checks for it and otherwise behaves as in
 * area mode. A handler that changes the pointer takes pointerArea() before and after the change
 * and repaints both.
 */
#include "capture/OverlayView.h"

#include "capture/CaptureOverlayController.h"
#include "capture/Magnifier.h"
#include "capture/OverlayGeometry.h"
#include "capture/OverlayKey.h"
#include "capture/OverlayPainter.h"
#include "capture/OverlayWindow.h"
#include "capture/PixelSampler.h"
#include "document/Color.h"
#include "document/Draw.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// A release after a drag smaller than this, in either direction, picks nothing.
constexpr qreal minimumDrag = 3;

}

OverlayView::OverlayView(const FrozenDisplay &display, CaptureOverlayController *controller)
    : m_display(display),
      m_screenFrame(display.screen ? display.screen->geometry() : QRect()),
      m_controller(controller)
{
    // Qt does not clear the view before painting, so draw() has to cover all of it, which the
    // frozen image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and window hovering and
    // the loupe need them without one.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // A display without a screen has an empty frame, which makes the view 0 × 0 here.
    setGeometry(0, 0, m_screenFrame.width(), m_screenFrame.height());
}

void OverlayView::debugSimulate(const std::optional<QRectF> &selection, const QPointF &mouse)
{
    if (selection) {
        m_dragStart = selection->topLeft();
        m_dragCurrent = selection->bottomRight();
    }
    m_mouse = mouse;
    // Nothing in this class clears the flag: moves, entries and leaves are ignored from now on,
    // while buttons and keys still act.
    m_mouseSimulated = true;
    update();
}

void OverlayView::forgetPointer()
{
    // A drag in progress is kept; only the pointer position goes, and with it whatever draw()
    // shows for it.
    if (!m_mouse || m_mouseSimulated)
        return;
    m_mouse.reset();
    update();
}

// Qt's events, sorted into the handlers below: the left button selects, the right one cancels,
// the others do nothing.

void OverlayView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        mouseDown(event->position());
    } else if (event->button() == Qt::RightButton) {
        if (m_controller)
            m_controller->finish(OverlayOutcome::cancelled());
    }
}

void OverlayView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mouseSimulated)
        return;
    // With only other buttons held neither branch runs, and the stored position stays as it was.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event->position(), event->modifiers() & Qt::ShiftModifier);
    else if (event->buttons() == Qt::NoButton)
        mouseMoved(event->position());
}

void OverlayView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp();
}

void OverlayView::enterEvent(QEnterEvent *event)
{
    if (!m_mouseSimulated)
        mouseEntered(event->position());
}

void OverlayView::leaveEvent(QEvent *)
{
    forgetPointer();
}

void OverlayView::keyPressEvent(QKeyEvent *event)
{
    const OverlayMode mode = m_controller ? m_controller->mode() : OverlayMode::area;
    switch (overlayKey(event->key(), event->nativeScanCode())) {
    case OverlayKey::escape:
        // After a discard with the button still down, further moves are ignored until the next
        // press, because mouseDragged needs a start point. A second Esc then cancels the overlay.
        if (m_dragStart)
            discardDrag();
        else if (m_controller)
            m_controller->finish(OverlayOutcome::cancelled());
        return;
    case OverlayKey::pickColor:
        // Works in every mode, not just the colour one. Without a pointer in this view or a pixel
        // under it, the key is used up and the overlay stays open.
        if (m_controller && m_mouse) {
            if (const std::optional<QString> hex = hexColor(*m_mouse))
                m_controller->finish(OverlayOutcome::color(*hex));
        }
        return;
    case OverlayKey::wholeDisplay:
        // The whole view goes through the same crop as a drag; window and colour mode ignore the
        // key.
        if (mode == OverlayMode::area || mode == OverlayMode::text)
            finishWithCrop(rect());
        return;
    case OverlayKey::toggleMode:
        if (m_controller)
            m_controller->toggleWindowMode();
        return;
    case OverlayKey::other:
        break;
    }
    QWidget::keyPressEvent(event);
}

void OverlayView::mouseMoved(const QPointF &location)
{
    // Under a pointer grab the entry into this view may not be reported: the first move is it.
    if (!m_mouse) {
        mouseEntered(location);
        return;
    }
    // Has to be taken before the position changes: the old label or loupe would otherwise stay on
    // the screen.
    const QRegion before = pointerArea();
    m_mouse = location;
    update(before + pointerArea());
}

void OverlayView::mouseEntered(const QPointF &location)
{
    // The panel under the pointer takes the keyboard, so that keys reach the view that knows the
    // pointer position.
    if (auto *panel = qobject_cast<OverlayWindow *>(window()))
        panel->makeKey();
    m_mouse = location;
    if (m_controller) {
        m_controller->pointerEntered(this);
        m_controller->refreshAll();
    }
}

void OverlayView::mouseDown(const QPointF &location)
{
    m_mouse = location;
    const OverlayMode mode = m_controller ? m_controller->mode() : OverlayMode::area;
    switch (mode) {
    case OverlayMode::area:
    case OverlayMode::text:
        // Both corners are set here and reset together in discardDrag, so a drag has either both
        // or neither. It starts with size zero.
        m_dragStart = location;
        m_dragCurrent = location;
        break;
    case OverlayMode::window:
        // hoveredWindow() gives nothing without a controller, so a candidate implies there is one.
        // A click beside all windows leaves the overlay open.
        if (const std::optional<WindowCandidate> candidate = hoveredWindow())
            m_controller->finish(OverlayOutcome::window(candidate->window, candidate->title));
        break;
    case OverlayMode::color:
        if (const std::optional<QString> hex = hexColor(location))
            m_controller->finish(OverlayOutcome::color(*hex));
        break;
    }
    update();
}

void OverlayView::mouseDragged(const QPointF &location, bool shift)
{
    if (!m_dragStart)
        return;
    const QRegion before = pointerArea();
    // The far edges are allowed, so that a drag can take in the last row and column.
    QPointF p(std::clamp(location.x(), 0.0, qreal(width())), std::clamp(location.y(), 0.0, qreal(height())));
    // Squaring follows the clamp and can leave the display again: in a 1920 × 1080 view, from
    // (1800, 500) to (1900, 900) the side is 400 and the corner (2200, 900). cropRect clips that
    // later, so the image taken is then no square.
    if (shift)
        p = OverlayGeometry::squared(*m_dragStart, p);
    m_dragCurrent = p;
    m_mouse = p;
    update(before + pointerArea());
}

void OverlayView::mouseUp()
{
    if (m_dragStart && m_dragCurrent) {
        const QRectF rect = OverlayGeometry::spanned(*m_dragStart, *m_dragCurrent);
        // A drag of 200 × 2 is dropped and the user can start another; finishWithCrop gets the
        // rectangle before the corners are reset.
        if (rect.width() >= minimumDrag && rect.height() >= minimumDrag)
            finishWithCrop(rect);
    }
    discardDrag();
}

void OverlayView::discardDrag()
{
    m_dragStart.reset();
    m_dragCurrent.reset();
    update();
}

QPointF OverlayView::toGlobal(const QPointF &point) const
{
    // Qt's global coordinates already run top-down from the primary display's corner.
    return point + QPointF(m_screenFrame.topLeft());
}

std::optional<WindowCandidate> OverlayView::hoveredWindow() const
{
    if (!m_controller || m_controller->mode() != OverlayMode::window || !m_mouse)
        return std::nullopt;
    return m_controller->window(toGlobal(*m_mouse));
}

std::optional<QString> OverlayView::hexColor(const QPointF &point) const
{
    // floor picks the pixel that contains the point: 100.4 at scale 2 is 200.8, pixel 200. A plain
    // cast would turn -0.4 into pixel 0 instead of -1, outside the image.
    const qreal s = m_display.pixelScale;
    const std::optional<QColor> color
        = PixelSampler::color(m_display.image, int(std::floor(point.x() * s)), int(std::floor(point.y() * s)));
    if (!color)
        return std::nullopt;
    return hexString(*color);
}

void OverlayView::finishWithCrop(const QRectF &rect)
{
    const QRect pixels = OverlayGeometry::cropRect(rect, m_display.pixelScale, m_display.image.size());
    // Nothing is left when the rectangle misses the image. The test must precede copy(), which
    // takes the whole image when given a null rectangle.
    if (pixels.width() < 1 || pixels.height() < 1)
        return;
    // A deep copy, so the result does not depend on the frozen display's image.
    const QImage image = m_display.image.copy(pixels);
    if (image.isNull() || !m_controller)
        return;
    const CaptureResult result{image, m_display.pixelScale, std::nullopt};
    m_controller->finish(m_controller->mode() == OverlayMode::text ? OverlayOutcome::text(result)
                                                                   : OverlayOutcome::image(result));
}

void OverlayView::paintEvent(QPaintEvent *)
{
    QPainter ctx(this);
    draw(ctx);
}

std::optional<QRectF> OverlayView::selection() const
{
    const OverlayMode mode = m_controller ? m_controller->mode() : OverlayMode::area;
    switch (mode) {
    case OverlayMode::area:
    case OverlayMode::text:
        if (m_dragStart && m_dragCurrent)
            return OverlayGeometry::spanned(*m_dragStart, *m_dragCurrent);
        return std::nullopt;
    case OverlayMode::window:
        // Not clipped to the display: a window reaching onto the next one shows its whole frame.
        if (const std::optional<WindowCandidate> candidate = hoveredWindow())
            return candidate->frame.translated(-QPointF(m_screenFrame.topLeft()));
        return std::nullopt;
    case OverlayMode::color:
        return std::nullopt;
    }
    return std::nullopt;
}

QString OverlayView::sizeLabel(const QRectF &sel) const
{
    // There is a candidate only in window mode, so this also tells the modes apart. The window's
    // size is its full frame, cut down to whole pixels (100.5 at scale 1.5 gives 150), while a
    // drag shows exactly what its crop will hold.
    if (const std::optional<WindowCandidate> candidate = hoveredWindow()) {
        const qreal s = m_display.pixelScale;
        const QSize size(int(candidate->frame.width() * s), int(candidate->frame.height() * s));
        return OverlayPainter::windowLabel(candidate->title, size);
    }
    return OverlayPainter::sizeText(OverlayGeometry::cropRect(sel, m_display.pixelScale, m_display.image.size()).size());
}

// A pointer move repaints only what it can change, each time with the whole of draw() clipped
// to it: two full 4K repaints and their copies to the screen take longer than a pointer move.
// Other views keep their pixels: what they show depends on their own pointer, and entering one
// (the only way its pointer or the key panel change) redraws them all.
QRegion OverlayView::pointerArea() const
{
    const QRectF bounds = rect();
    const OverlayMode mode = m_controller ? m_controller->mode() : OverlayMode::area;
    // The hint bar goes when the pointer reaches the far edge, where it is outside the bounds.
    QRegion area = OverlayPainter::hintBarRect(bounds, mode, this).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (const std::optional<QRectF> sel = selection()) {
        // 6 covers the frame, which reaches 3 outwards, and the corner dots, which reach 4.75
        // (radius 4 and half of the 1.5 pen).
        area += sel->adjusted(-6, -6, 6, 6).toAlignedRect();
        area += OverlayPainter::sizeLabelRect(*sel, bounds, sizeLabel(*sel), this).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (m_mouse && mode == OverlayMode::color) {
        const QRectF loupe = Magnifier::area(m_display.image, m_display.pixelScale, *m_mouse, bounds, this);
        area += loupe.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    return area;
}

void OverlayView::draw(QPainter &ctx) const
{
    const QRectF bounds = rect();
    // Kept empty without a controller: the comparisons below then choose the veil and the corner
    // dots, as in area mode.
    const std::optional<OverlayMode> mode = m_controller ? std::optional(m_controller->mode()) : std::nullopt;
    ctx.setRenderHint(QPainter::SmoothPixmapTransform);
    Draw::image(m_display.image, bounds, ctx);

    const std::optional<QRectF> sel = selection();
    // In colour mode the image stays undarkened, so that the colours seen are those picked.
    if (mode != OverlayMode::color)
        OverlayPainter::drawVeil(ctx, bounds, sel);
    if (sel) {
        OverlayPainter::drawFrame(ctx, *sel, mode != OverlayMode::window);
        OverlayPainter::drawSizeLabel(ctx, *sel, bounds, sizeLabel(*sel));
    }

    // The hint bar belongs to the view with the pointer, or to the key panel's view when this one
    // has none. A pointer at x equal to the width, which a clamped drag can reach, counts as
    // outside and hides bar and loupe.
    if (m_mouse) {
        if (!OverlayGeometry::containsHalfOpen(bounds, *m_mouse))
            return;
        if (mode == OverlayMode::color)
            drawLoupe(*m_mouse, ctx);
    } else {
        const auto *panel = qobject_cast<const OverlayWindow *>(window());
        if (!panel || !panel->isKey())
            return;
    }
    OverlayPainter::drawHintBar(ctx, bounds, mode.value_or(OverlayMode::area));
}

void OverlayView::drawLoupe(const QPointF &p, QPainter &ctx) const
{
    Magnifier::draw(ctx, m_display.image, m_display.pixelScale, p, rect());
}
