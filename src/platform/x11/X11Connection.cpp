/*
 * Opens a private display connection and settles in the constructor what the server offers:
 * shared-memory segments, named window pixmaps and a pixel layout usable as it is. Later requests
 * pass through reply() or check(), which turn error replies and a lost connection into X11Error.
 * The segment pool holds the same raw connection pointer, so the destructor detaches the pool
 * before it closes the connection.
 */
#include "platform/x11/X11Connection.h"

#include "platform/x11/SegmentPool.h"
#include "platform/x11/X11Error.h"

#include <QByteArray>
#include <QtEndian>

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

namespace {

bool extensionPresent(xcb_connection_t* connection, xcb_extension_t* extension)
{
    // The data belongs to libxcb's cache for this connection and must not be freed.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

} // namespace

X11Connection::X11Connection(const QByteArray& displayName)
{
    m_connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &m_screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // object still needs xcb_disconnect.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        const QByteArray shown = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
        throw X11Error(QStringLiteral("No hay conexión con el servidor X (DISPLAY=«%1»).")
                           .arg(QString::fromLocal8Bit(shown)));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps to the screen the display name chose: for ":0.1" the number is 1, so the iterator
    // advances once.
    for (int i = 0; i < m_screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_screen = screens.data;

    // Everything is asked at once and collected afterwards: one round trip instead of many.
    xcb_prefetch_extension_data(m_connection, &xcb_shm_id);
    xcb_prefetch_extension_data(m_connection, &xcb_composite_id);
    xcb_prefetch_extension_data(m_connection, &xcb_randr_id);
    xcb_intern_atom_cookie_t* atoms = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    const auto randr = xcb_randr_query_version(m_connection, 1, 5);
    const auto composite = xcb_composite_query_version(m_connection, 0, 2);

    if (extensionPresent(m_connection, &xcb_shm_id))
        m_segments = std::make_shared<SegmentPool>(m_connection, m_screen);
    m_hasComposite = extensionPresent(m_connection, &xcb_composite_id);
    if (!xcb_ewmh_init_atoms_replies(&m_ewmh, atoms, nullptr))
        throw X11Error(QStringLiteral("El servidor X no respondió."));
    // Only the version exchange matters here: the answer is collected and freed unread, and free
    // accepts a null one.
    std::free(xcb_randr_query_version_reply(m_connection, randr, nullptr));
    XcbReply<xcb_composite_query_version_reply_t> compositeVersion(
        xcb_composite_query_version_reply(m_connection, composite, nullptr));
    // NameWindowPixmap came with version 0.2.
    m_hasComposite = m_hasComposite && compositeVersion
        && (compositeVersion->major_version > 0 || compositeVersion->minor_version >= 2);
    m_readablePixels = rootPixelsAreRgb32();
}

X11Connection::~X11Connection()
{
    if (!m_connection)
        return;
    // Images made from the segments may outlive the connection.
    if (m_segments)
        m_segments->disconnect();
    xcb_ewmh_connection_wipe(&m_ewmh);
    xcb_disconnect(m_connection);
}

bool X11Connection::hasCompositingManager()
{
    // A compositing manager owns the selection of its screen, _NET_WM_CM_S0 for screen 0. It is
    // asked on each call, since one can start or stop while the connection lives.
    const auto owner = reply<xcb_get_selection_owner_reply_t>(
        xcb_get_selection_owner(m_connection, m_ewmh._NET_WM_CM_Sn[m_screenNumber]), xcb_get_selection_owner_reply);
    return owner->owner != XCB_WINDOW_NONE;
}

void X11Connection::check(xcb_void_cookie_t cookie)
{
    // xcb_request_check gives null both on success and on a broken connection, so the connection
    // is tested separately.
    throwIf(xcb_request_check(m_connection, cookie));
    if (hasFailed())
        throwLost();
}

void X11Connection::throwIf(xcb_generic_error_t* error)
{
    if (!error)
        return;
    // Copied out first, because the error is freed before the throw.
    const int code = error->error_code;
    std::free(error);
    throw X11Error(code);
}

void X11Connection::throwLost()
{
    throw X11Error(QStringLiteral("Se perdió la conexión con el servidor X."));
}

// The pixels go into a QImage without conversion: 32 bits per pixel, blue in the lowest byte.
bool X11Connection::rootPixelsAreRgb32() const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // The server must store pixels in this machine's byte order, or the 32-bit words would read
    // reversed.
    if (setup->image_byte_order != (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                                  : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    // Depth does not tell the storage size: 24-bit pixels may take 24 or 32 bits, and the server's
    // format list says which.
    bool fourBytes = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == m_screen->root_depth)
            fourBytes = formats.data->bits_per_pixel == 32;
    // The masks of the root's own visual decide: with these, the word 0x00112233 is red 0x11,
    // green 0x22, blue 0x33. A visual not found in the list counts as unreadable.
    for (auto depths = xcb_screen_allowed_depths_iterator(m_screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == m_screen->root_visual)
                return fourBytes && visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00
                    && visuals.data->blue_mask == 0xff;
    return false;
}
