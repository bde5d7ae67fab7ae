#include "platform/x11/ConcealedWindow.h"

#include "platform/x11/QtConnection.h"

#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The window's ancestor that is a child of the root: the window manager's frame around it, or
// the window itself. Null when the server does not know the window.
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t window)
{
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr),
                                                 &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// Managed by the window manager: it puts WM_STATE on the windows it frames.
bool isManaged(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t wmState = QtConnection::atom(c, "WM_STATE");
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 0), nullptr), &std::free);
    return reply && reply->type == wmState;
}

bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The bounding shape the window has now; none when it is a plain rectangle.
std::optional<QList<QRect>> boundingShape(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_shape_query_extents_reply_t> extents(
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, window), nullptr), &std::free);
    if (!extents || !extents->bounding_shaped)
        return std::nullopt;
    const Reply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr),
        &std::free);
    QList<QRect> shape;
    if (!reply)
        return shape;
    const xcb_rectangle_t *rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        shape.append(QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height));
    return shape;
}

} // namespace

std::unique_ptr<ConcealedWindow> ConcealedWindow::conceal(const QWindow &window)
{
    xcb_connection_t *c = QtConnection::get();
    if (!c || !window.handle())
        return nullptr;
    const auto client = xcb_window_t(window.winId());
    const xcb_window_t frame = topLevelOf(c, client);
    // A window inside another program's window (the tray icon in its host) is that program's
    // to show.
    if (frame == XCB_WINDOW_NONE || (frame != client && !isManaged(c, client)))
        return nullptr;
    // The window manager unmaps the frames of other workspaces and of minimised windows.
    if (!isViewable(c, frame))
        return nullptr;
    std::unique_ptr<ConcealedWindow> concealed(new ConcealedWindow(frame, boundingShape(c, frame)));
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, frame, 0, 0, 0,
                         nullptr);
    return concealed;
}

ConcealedWindow::ConcealedWindow(quint32 frame, std::optional<QList<QRect>> shape)
    : m_frame(frame)
    , m_shape(std::move(shape))
{
}

ConcealedWindow::~ConcealedWindow()
{
    xcb_connection_t *c = QtConnection::get();
    if (!c)
        return;
    // Checked: the window may have closed meanwhile, and its frame with it.
    xcb_void_cookie_t cookie;
    if (m_shape) {
        QList<xcb_rectangle_t> rectangles;
        for (const QRect &r : std::as_const(*m_shape))
            rectangles.append({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        cookie = xcb_shape_rectangles_checked(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                                              m_frame, 0, 0, uint32_t(rectangles.size()), rectangles.constData());
    } else {
        cookie = xcb_shape_mask_checked(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, m_frame, 0, 0, XCB_NONE);
    }
    std::free(xcb_request_check(c, cookie));
}
