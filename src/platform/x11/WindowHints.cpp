#include "platform/x11/WindowHints.h"

#include "platform/x11/QtConnection.h"

#include <QWindow>

void WindowHints::showOnAllDesktops(QWindow *window)
{
    xcb_connection_t *c = QtConnection::get();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    // Before mapping, the window manager reads both: the desktop "all" and the sticky state. Qt
    // keeps state atoms it does not manage itself when it writes its own.
    const quint32 allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, QtConnection::atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                        32, 1, &allDesktops);
    const xcb_atom_t sticky = QtConnection::atom(c, "_NET_WM_STATE_STICKY");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, QtConnection::atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1,
                        &sticky);
    xcb_flush(c);
}
