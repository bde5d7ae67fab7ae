/*
 * Finds the active window when it belongs to another program, and asks the window manager to bring
 * a window to the front again. Both go through Qt's connection and do nothing without one;
 * activate() sends a request and does not wait to see whether it is honoured.
 */
#include "platform/x11/X11WindowActivation.h"

#include "platform/x11/QtConnection.h"

#include <QGuiApplication>
#include <QWindow>

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

using QtConnection::atom;

// The first 32-bit value of a property, if the window has it with that type.
std::optional<quint32> cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr), &std::free);
    // A missing property comes as a reply of type 0, not as an error, so the type is checked
    // before the value is read.
    if (!reply || reply->type != type || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

bool isOurs(xcb_connection_t* c, xcb_window_t window)
{
    // handle() is asked first, because winId() would create a native window for a QWindow that has
    // none.
    for (const QWindow* own : QGuiApplication::allWindows())
        if (own->handle() && own->winId() == window)
            return true;
    // Covers windows of this process that Qt does not list.
    const std::optional<quint32> pid = cardinal(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return pid && qint64(*pid) == qint64(getpid());
}

} // namespace

X11WindowActivation& X11WindowActivation::instance()
{
    static X11WindowActivation activation;
    return activation;
}

std::optional<quint32> X11WindowActivation::frontmostOtherWindow()
{
    xcb_connection_t* c = QtConnection::get();
    if (!c)
        return std::nullopt;
    const std::optional<quint32> active = cardinal(c, QtConnection::root(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active || *active == XCB_WINDOW_NONE || isOurs(c, *active))
        return std::nullopt;
    return active;
}

void X11WindowActivation::activate(quint32 window)
{
    xcb_connection_t* c = QtConnection::get();
    if (!c)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    // Source 2 (a pager acting for the user): window managers that keep programs from stealing the
    // focus still honour it, and the user did have that window in front.
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with these masks, the message reaches the window manager, which has
    // selected them there.
    xcb_send_event(c, 0, QtConnection::root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}
