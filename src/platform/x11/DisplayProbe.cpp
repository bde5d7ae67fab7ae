/*
 * Opens a throwaway connection and checks its error state; xcb_connect returns an object even on
 * failure, so it is disconnected either way.
 */
#include "platform/x11/DisplayProbe.h"

#include <xcb/xcb.h>

bool displayReachable(const QByteArray &displayName)
{
    xcb_connection_t *connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    const bool reachable = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return reachable;
}
