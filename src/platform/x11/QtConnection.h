#pragma once

#include <xcb/xcb.h>

// Qt's own connection to the X server, for the few requests Qt has no call for. GUI thread only.
namespace QtConnection {

// Null off X11 (offscreen, Wayland) and before the application object exists.
xcb_connection_t *get();
// The root window of the first screen, which is the one Qt's windows live on.
xcb_window_t root(xcb_connection_t *connection);
// The atom of that name, made when missing; none when the server does not answer.
xcb_atom_t atom(xcb_connection_t *connection, const char *name);

} // namespace QtConnection
