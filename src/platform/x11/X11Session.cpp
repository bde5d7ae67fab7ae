/*
 * Opens capture sessions that share one X connection per display name and answers their questions
 * about displays, windows and pixels through it. open() takes the connection from a map, or makes
 * it there, and the constructor then waits for its turn on it, which lasts until the session is
 * destroyed. Window lists and grabs are handed on to X11WindowList and X11Grab; the monitors are
 * read here.
 */
#include "platform/x11/X11Session.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Grab.h"
#include "platform/x11/X11WindowList.h"

#include "platform/x11/X11Error.h"

#include <QHash>
#include <QMutex>

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

namespace {

QMutex openMutex;
QHash<QByteArray, std::shared_ptr<X11Connection>> connections;

std::shared_ptr<X11Connection> connectionTo(const QByteArray& displayName)
{
    // Held while connecting too, so two threads opening the same display at once get the same
    // connection.
    QMutexLocker lock(&openMutex);
    // A reference into the map, so the assignment below replaces the stored entry; sessions
    // holding the old connection keep it alive.
    std::shared_ptr<X11Connection>& connection = connections[displayName];
    // A server that went away (or restarted) is connected to afresh.
    if (!connection || connection->hasFailed())
        connection = std::make_shared<X11Connection>(displayName);
    return connection;
}

} // namespace

std::unique_ptr<CaptureSession> X11Session::open(const QByteArray& displayName)
{
    // Under XWayland the root window shows only X clients: the rest would come out black.
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        throw X11Error(QStringLiteral(
            "Vantrope necesita una sesión X11; la captura en Wayland aún no es compatible."));
    return std::unique_ptr<CaptureSession>(new X11Session(connectionTo(displayName)));
}

// m_turn is declared after m_connection, so it is given up before the connection is let go.
X11Session::X11Session(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection)), m_turn(m_connection->busy())
{
    // Errors of requests nobody waited for (detach, free) collect here; the session reads no events.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get()))
        std::free(event);
}

X11Session::~X11Session() = default;

QList<DisplayInfo> X11Session::displays()
{
    X11Connection& x = *m_connection;
    const auto monitors = x.reply<xcb_randr_get_monitors_reply_t>(
        xcb_randr_get_monitors(x.get(), x.root(), 1), xcb_randr_get_monitors_reply);

    QList<DisplayInfo> displays;
    QList<xcb_get_atom_name_cookie_t> names;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& monitor = *it.data;
        displays.append({{}, QRect(monitor.x, monitor.y, monitor.width, monitor.height), bool(monitor.primary)});
        // The names are asked for here and read in the next loop, so they cost one round trip
        // together.
        names.append(xcb_get_atom_name(x.get(), monitor.name));
    }
    for (qsizetype i = 0; i < displays.size(); ++i) {
        const auto name = x.reply<xcb_get_atom_name_reply_t>(names[i], xcb_get_atom_name_reply);
        displays[i].name = QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                             xcb_get_atom_name_name_length(name.get()));
    }
    // Primary first, the rest in their order: B, A (primary), C becomes A, B, C.
    std::stable_partition(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.primary; });
    return displays;
}

QList<WindowInfo> X11Session::windows()
{
    return X11WindowList::read(*m_connection);
}

QList<WindowInfo> X11Session::allWindows()
{
    return X11WindowList::readAll(*m_connection);
}

QImage X11Session::grabArea(const QRect& area)
{
    return X11Grab::area(*m_connection, area);
}

QImage X11Session::grabWindow(const WindowInfo& window)
{
    return X11Grab::window(*m_connection, window);
}
