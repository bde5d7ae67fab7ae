/*
 * Makes a window sticky by one of two routes, chosen by whether it is visible: properties written
 * on the window itself while hidden, client messages sent to its root once shown. Either way the
 * desktop and the sticky state are both set, and one flush at the end sends what is still queued.
 */
#include "platform/x11/WorkspaceHints.h"

#include "platform/x11/QtConnection.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t allDesktops = 0xFFFFFFFF;
constexpr uint32_t netWmStateAdd = 1;
// Source indication: a normal application.
constexpr uint32_t fromApplication = 1;

using QtConnection::atom;

// Costs a round trip; when the server gives no geometry, for instance because the window is gone,
// the result is none and sendToRoot sends nothing.
xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The substructure masks bring the event to the window manager, which listens for them on the
// root. The five words are copied as they stand, so their order must be the one `type` defines.
void sendToRoot(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5])
{
    const xcb_window_t root = rootOf(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::memcpy(message.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

} // namespace

void WorkspaceHints::showOnAllWorkspaces(QWindow *window)
{
    xcb_connection_t *connection = QtConnection::get();
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY");
    if (!window->isVisible()) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        // Appended, so states already set on the window stay; replacing would drop them.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &sticky);
    } else {
        sendToRoot(connection, id, desktop, {allDesktops, fromApplication, 0, 0, 0});
        // A state message has room for two atoms before the source, hence the 0 after `sticky`;
        // the desktop message carries its source second.
        sendToRoot(connection, id, state, {netWmStateAdd, sticky, 0, fromApplication, 0});
    }
    xcb_flush(connection);
}
