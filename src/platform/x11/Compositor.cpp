/*
 * Asks the X server, over the connection QtConnection gives, whether the compositing manager's
 * selection has an owner. The selection's name depends on the screen number, which is read from
 * the DISPLAY variable. A missing connection, atom or reply each ends in false.
 */
#include "platform/x11/Compositor.h"

#include "platform/x11/QtConnection.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The screen number of the display name ("host:display.screen"), 0 when it names none.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The search starts after the last colon, so dots in the host name don't count: "my.host:1.2"
    // gives 2, while ":1" has no dot and gives 0.
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok ? screen : 0;
}

} // namespace

bool Compositor::isActive()
{
    xcb_connection_t *connection = QtConnection::get();
    if (!connection)
        return false;

    // A compositing manager owns the selection _NET_WM_CM_S<screen> (EWMH).
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber());
    const xcb_atom_t atom = QtConnection::atom(connection, name.constData());
    if (atom == XCB_ATOM_NONE)
        return false;
    const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(connection, atom);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}
