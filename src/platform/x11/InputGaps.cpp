/*
 * Lays an input-only X window, the catcher, over a window's gaps and turns its button and motion
 * events into Qt mouse events for that window. follow() is the one place that creates, places,
 * shapes, maps or unmaps the catcher; setGaps() and the window's geometry, visibility and
 * activation signals lead there. In the other direction nativeEventFilter() picks out the
 * catcher's events and forward() translates them. Both directions convert between Qt's coordinates
 * and native pixels with the window's device pixel ratio.
 */
#include "platform/x11/InputGaps.h"

#include "platform/x11/QtConnection.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace {

// Motion is asked for only while a button is held, so a drag begun in a gap goes on but plain
// hovering sends nothing.
constexpr uint32_t pointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION;

Qt::MouseButton buttonOf(int detail)
{
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    default:
        return Qt::NoButton;
    }
}

Qt::MouseButtons buttonsOf(quint16 state)
{
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, state & XCB_BUTTON_MASK_1);
    buttons.setFlag(Qt::MiddleButton, state & XCB_BUTTON_MASK_2);
    buttons.setFlag(Qt::RightButton, state & XCB_BUTTON_MASK_3);
    return buttons;
}

Qt::KeyboardModifiers modifiersOf(quint16 state)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, state & XCB_MOD_MASK_SHIFT);
    modifiers.setFlag(Qt::ControlModifier, state & XCB_MOD_MASK_CONTROL);
    modifiers.setFlag(Qt::AltModifier, state & XCB_MOD_MASK_1);
    return modifiers;
}

} // namespace

InputGaps::InputGaps(QWindow *window)
    : QObject(window)
    , m_window(window)
{
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, changed, this, &InputGaps::follow);
    connect(window, &QWindow::visibleChanged, this, &InputGaps::follow);
    // The window manager raises the window when it is activated; stay above it.
    connect(window, &QWindow::activeChanged, this, &InputGaps::follow);
    // Application-wide, since the catcher has no QWindow of its own; the filter's base class
    // removes it again on destruction.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

InputGaps::~InputGaps()
{
    xcb_connection_t *connection = QtConnection::get();
    if (connection && m_catcher) {
        xcb_destroy_window(connection, m_catcher);
        xcb_flush(connection);
    }
}

void InputGaps::setGaps(const QRegion &gaps)
{
    m_gaps = gaps;
    follow();
}

void InputGaps::follow()
{
    xcb_connection_t *connection = QtConnection::get();
    if (!connection)
        return;
    // The catcher is only unmapped here, so its id stays valid and a later call with gaps maps it
    // again.
    if (m_gaps.isEmpty() || !m_window->isVisible()) {
        if (m_catcher)
            xcb_unmap_window(connection, m_catcher);
        xcb_flush(connection);
        return;
    }
    const qreal ratio = m_window->devicePixelRatio();
    const QRect frame(m_window->geometry().topLeft() * ratio, m_window->geometry().size() * ratio);
    if (!m_catcher) {
        m_catcher = xcb_generate_id(connection);
        // Values go in the order of their mask bits: override-redirect first, which keeps the
        // window manager from framing or placing the catcher, then the event mask.
        const uint32_t values[] = {1, pointerEvents};
        xcb_create_window(connection, 0, m_catcher, QtConnection::root(connection), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    // X refuses a width or height of zero, hence the minimum of 1. The order again follows the
    // mask bits, stacking last.
    const uint32_t place[] = {uint32_t(frame.x()), uint32_t(frame.y()), uint32_t(std::max(frame.width(), 1)),
                              uint32_t(std::max(frame.height(), 1)), XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection, m_catcher,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         place);
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect &gap : m_gaps) {
        // With a ratio of 1.5, a gap of 5 by 5 at (10, 0) becomes 8 by 8 at (15, 0), as QSize
        // rounds 7.5 up.
        const QRect scaled(gap.topLeft() * ratio, gap.size() * ratio);
        rectangles.push_back({int16_t(scaled.x()), int16_t(scaled.y()), uint16_t(scaled.width()),
                              uint16_t(scaled.height())});
    }
    // Replaces the whole input shape. Rectangles count from the catcher's corner, which is placed
    // on the window's, so they need no offset; presses outside them pass through to what lies
    // below.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_catcher, 0,
                         0, uint32_t(rectangles.size()), rectangles.data());
    xcb_map_window(connection, m_catcher);
    xcb_flush(connection);
}

bool InputGaps::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_catcher || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        // A release has the layout of a press.
        const auto *button = static_cast<const xcb_button_press_event_t *>(message);
        if (button->event != m_catcher)
            return false;
        const bool press = (event->response_type & ~0x80) == XCB_BUTTON_PRESS;
        forward(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, button->detail, button->state,
                button->root_x, button->root_y, button->time);
        // Consumed even when forward() drops it, as for wheel buttons 4 and 5.
        return true;
    }
    case XCB_MOTION_NOTIFY: {
        const auto *motion = static_cast<const xcb_motion_notify_event_t *>(message);
        if (motion->event != m_catcher)
            return false;
        forward(QEvent::MouseMove, 0, motion->state, motion->root_x, motion->root_y, motion->time);
        return true;
    }
    default:
        return false;
    }
}

void InputGaps::forward(int type, int detail, quint16 state, qint16 rootX, qint16 rootY, quint32 time)
{
    const Qt::MouseButton button = buttonOf(detail);
    // The wheel's buttons: nothing to scroll in a sliver of a corner.
    if (type != QEvent::MouseMove && button == Qt::NoButton)
        return;
    // X gives the buttons held before this event.
    Qt::MouseButtons buttons = buttonsOf(state);
    // A lone left press arrives with no button in its state and must report left as held; its
    // release arrives with left set and must report none.
    if (type == QEvent::MouseButtonPress)
        buttons |= button;
    else if (type == QEvent::MouseButtonRelease)
        buttons &= ~button;
    const QPointF global = QPointF(rootX, rootY) / m_window->devicePixelRatio();
    // The press landed on the catcher, which the window manager doesn't manage, so activation has
    // to be asked for.
    if (type == QEvent::MouseButtonPress)
        m_window->requestActivate();
    QMouseEvent mouse(QEvent::Type(type), m_window->mapFromGlobal(global), global, button, buttons,
                      modifiersOf(state));
    mouse.setTimestamp(time);
    QCoreApplication::sendEvent(m_window, &mouse);
}
