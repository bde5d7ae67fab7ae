/*
 * Sends both grab requests before waiting for either reply, so the two share one round trip, and
 * reports success only when the server granted both. release() gives back whichever is held.
 */
#include "platform/x11/InputGrab.h"

#include "platform/x11/QtConnection.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Takes ownership of the reply, which xcb allocates with malloc; a null reply, from an error or a
// lost connection, counts as a failure.
template <typename Reply>
bool succeeded(Reply *reply)
{
    const std::unique_ptr<Reply, decltype(&std::free)> owned(reply, &std::free);
    return owned && owned->status == XCB_GRAB_STATUS_SUCCESS;
}

}

namespace InputGrab {

bool grab(QWindow *window)
{
    xcb_connection_t *c = QtConnection::get();
    if (!c)
        return true;
    const auto id = xcb_window_t(window->winId());
    const uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
        | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    const auto pointer = xcb_grab_pointer(c, 1, id, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                          XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    const auto keyboard = xcb_grab_keyboard(c, 0, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const bool pointerHeld = succeeded(xcb_grab_pointer_reply(c, pointer, nullptr));
    const bool keyboardHeld = succeeded(xcb_grab_keyboard_reply(c, keyboard, nullptr));
    return pointerHeld && keyboardHeld;
}

void release()
{
    xcb_connection_t *c = QtConnection::get();
    if (!c)
        return;
    // Ungrab requests have no reply to wait for, so without the flush they could sit in xcb's
    // buffer while the input stays held.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
}

}
