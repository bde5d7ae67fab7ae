/*
 * Lists the windows on screen, top first, with their frames, titles and owners. read() takes the
 * window manager's stacking list, sends the requests for its windows, collects the answers and
 * then climbs to each frame; readAll() puts those windows in the order of the root's children and
 * adds the override-redirect ones between them. Windows can vanish at any moment, so a failed
 * reply leaves a window or a field out instead of throwing. Requests are sent in batches before
 * their replies are read, which keeps the round trips few.
 */
#include "platform/x11/X11WindowList.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>

namespace {

// As a parent it means that the window could not be asked for its own; findFrames() stops climbing
// there and the window is dropped.
constexpr xcb_window_t noWindow = XCB_WINDOW_NONE;

// Which windows a user would pick, by their first EWMH type that we know:
//
//   type                                     picked   why
//   NORMAL, DIALOG, UTILITY, TOOLBAR, none    yes     ordinary windows of a program
//   DESKTOP, DOCK                             no      desktop elements and panels
//   MENU, DROPDOWN_MENU, POPUP_MENU, COMBO    no      transient menus above the windows
//   TOOLTIP, NOTIFICATION, SPLASH, DND        no      short-lived, on layers of their own
//
// Override-redirect windows (most menus and tooltips) are never in the client list, and unmapped
// ones (minimised, on another desktop) are left out as not on screen.
bool isNormalLayer(xcb_ewmh_connection_t& e, const xcb_ewmh_get_atoms_reply_t* types)
{
    if (!types)
        return true;
    const xcb_atom_t picked[] = {e._NET_WM_WINDOW_TYPE_NORMAL, e._NET_WM_WINDOW_TYPE_DIALOG,
                                 e._NET_WM_WINDOW_TYPE_UTILITY, e._NET_WM_WINDOW_TYPE_TOOLBAR};
    const xcb_atom_t other[] = {e._NET_WM_WINDOW_TYPE_DESKTOP, e._NET_WM_WINDOW_TYPE_DOCK,
                                e._NET_WM_WINDOW_TYPE_MENU, e._NET_WM_WINDOW_TYPE_DROPDOWN_MENU,
                                e._NET_WM_WINDOW_TYPE_POPUP_MENU, e._NET_WM_WINDOW_TYPE_COMBO,
                                e._NET_WM_WINDOW_TYPE_TOOLTIP, e._NET_WM_WINDOW_TYPE_NOTIFICATION,
                                e._NET_WM_WINDOW_TYPE_SPLASH, e._NET_WM_WINDOW_TYPE_DND};
    // The list is in the program's order of preference. An unknown type followed by DOCK gives
    // false, DIALOG followed by DOCK gives true; with unknown types alone the window counts as
    // ordinary.
    for (uint32_t i = 0; i < types->atoms_len; ++i) {
        if (std::ranges::find(picked, types->atoms[i]) != std::end(picked))
            return true;
        if (std::ranges::find(other, types->atoms[i]) != std::end(other))
            return false;
    }
    return true;
}

// The requests of one window, all sent before any answer is read.
struct Pending {
    xcb_window_t id;
    xcb_get_window_attributes_cookie_t attributes;
    // Both names are asked for at once, as whether the second is needed is known only after the
    // first answer.
    xcb_get_property_cookie_t netName, name, wmClass, type, pid;
    xcb_query_tree_cookie_t tree;
};

// A window that is gone gives null instead of an exception; the error is ours to free.
template <typename Reply, typename Cookie, typename ReplyFunction>
XcbReply<Reply> replyOrNull(xcb_connection_t* c, Cookie cookie, ReplyFunction replyFunction)
{
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> answer(replyFunction(c, cookie, &error));
    std::free(error);
    return answer;
}

QString title(X11Connection& x, const Pending& p)
{
    xcb_ewmh_get_utf8_strings_reply_t utf8;
    if (xcb_ewmh_get_wm_name_reply(&x.ewmh(), p.netName, &utf8, nullptr)) {
        // The text is copied before the wipe frees the reply it points into; it has no closing
        // zero, so its length goes along.
        const QString title = QString::fromUtf8(utf8.strings, utf8.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&utf8);
        return title;
    }
    xcb_icccm_get_text_property_reply_t text;
    if (!xcb_icccm_get_wm_name_reply(x.get(), p.name, &text, nullptr))
        return {};
    const QString title = text.encoding == x.ewmh().UTF8_STRING ? QString::fromUtf8(text.name, text.name_len)
                                                                  : QString::fromLatin1(text.name, text.name_len);
    xcb_icccm_get_text_property_reply_wipe(&text);
    return title;
}

QString applicationName(X11Connection& x, const Pending& p)
{
    xcb_icccm_get_wm_class_reply_t wmClass;
    if (!xcb_icccm_get_wm_class_reply(x.get(), p.wmClass, &wmClass, nullptr))
        return {};
    const QString name = QString::fromLocal8Bit(wmClass.class_name);
    xcb_icccm_get_wm_class_reply_wipe(&wmClass);
    return name;
}

// What is known of a window after its own requests; the frame is found afterwards.
struct Read {
    WindowInfo info;
    // Moves up during findFrames(): the root once the frame is found, noWindow if the climb broke
    // off.
    xcb_window_t parent;
};

std::optional<Read> collect(X11Connection& x, const Pending& p)
{
    const auto attributes = replyOrNull<xcb_get_window_attributes_reply_t>(x.get(), p.attributes,
                                                                           xcb_get_window_attributes_reply);
    const auto tree = replyOrNull<xcb_query_tree_reply_t>(x.get(), p.tree, xcb_query_tree_reply);
    xcb_ewmh_get_atoms_reply_t types;
    const bool typed = xcb_ewmh_get_wm_window_type_reply(&x.ewmh(), p.type, &types, nullptr);
    uint32_t pid = 0;
    const bool hasPid = xcb_ewmh_get_wm_pid_reply(&x.ewmh(), p.pid, &pid, nullptr);
    Read read{{}, tree ? tree->parent : noWindow};
    read.info.id = p.id;
    read.info.title = title(x, p);
    read.info.applicationName = applicationName(x, p);
    if (hasPid)
        read.info.processId = pid;
    // Must come before the wipe, which frees the atoms that types points to.
    read.info.normalLayer = isNormalLayer(x.ewmh(), typed ? &types : nullptr);
    if (typed)
        xcb_ewmh_get_atoms_reply_wipe(&types);
    // Viewable also asks that the ancestors are mapped, so a client inside an unmapped frame is
    // left out.
    if (!attributes || !tree || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    return read;
}

// Walks up from each client to the child of the root that holds it (the window manager's frame),
// one level for all windows per round trip, and reads the frames' geometry.
void findFrames(X11Connection& x, QList<Read>& reads)
{
    // A client without a frame is a child of the root itself and keeps its own id here.
    for (Read& read : reads)
        read.info.frameId = read.info.id;
    // For client 30 in window 20 in frame 10: round one sets frameId 20 and learns parent 10,
    // round two sets 10 and learns the root, round three asks nothing and ends the loop.
    bool climbing = true;
    while (climbing) {
        climbing = false;
        // The pointers hold because reads does not change its size here.
        QList<std::pair<Read*, xcb_query_tree_cookie_t>> asked;
        for (Read& read : reads)
            if (read.parent != x.root() && read.parent != noWindow) {
                read.info.frameId = read.parent;
                asked.append({&read, xcb_query_tree(x.get(), read.parent)});
            }
        for (auto& [read, cookie] : asked) {
            const auto tree = replyOrNull<xcb_query_tree_reply_t>(x.get(), cookie, xcb_query_tree_reply);
            read->parent = tree ? tree->parent : noWindow;
            climbing = true;
        }
    }
    QList<xcb_get_geometry_cookie_t> geometry;
    for (const Read& read : reads)
        geometry.append(xcb_get_geometry(x.get(), read.info.frameId));
    for (qsizetype i = 0; i < reads.size(); ++i) {
        // The frame is a child of the root, so x and y are relative to the root. The width leaves
        // out the border: 800 with a border of 2 gives 804.
        const auto g = replyOrNull<xcb_get_geometry_reply_t>(x.get(), geometry[i], xcb_get_geometry_reply);
        if (g)
            reads[i].info.frame = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        if (!g || reads[i].parent == noWindow)
            reads[i].info.id = 0;   // gone while it was read
    }
}

bool isKeptAbove(X11Connection& x, xcb_get_property_cookie_t state)
{
    xcb_ewmh_get_atoms_reply_t atoms;
    if (!xcb_ewmh_get_wm_state_reply(&x.ewmh(), state, &atoms, nullptr))
        return false;
    const bool above = std::find(atoms.atoms, atoms.atoms + atoms.atoms_len, x.ewmh()._NET_WM_STATE_ABOVE)
                       != atoms.atoms + atoms.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&atoms);
    return above;
}

// A viewable override-redirect child of the root, which is its own frame; nothing otherwise.
std::optional<WindowInfo> overrideRedirect(X11Connection& x, xcb_window_t id,
                                           const xcb_get_window_attributes_reply_t& attributes,
                                           xcb_get_geometry_cookie_t geometry, xcb_get_property_cookie_t pid)
{
    // Both replies are fetched before the test below, so a child that is turned down leaves none
    // behind on the connection.
    const auto g = replyOrNull<xcb_get_geometry_reply_t>(x.get(), geometry, xcb_get_geometry_reply);
    uint32_t owner = 0;
    const bool hasPid = xcb_ewmh_get_wm_pid_reply(&x.ewmh(), pid, &owner, nullptr);
    if (!attributes.override_redirect || attributes.map_state != XCB_MAP_STATE_VIEWABLE || !g)
        return std::nullopt;
    WindowInfo info;
    info.id = info.frameId = id;
    info.frame = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    if (hasPid)
        info.processId = owner;
    // Layer 1 is also what readAll() gives managed windows that are kept above.
    info.normalLayer = false;
    info.layer = 1;
    return info;
}

} // namespace

namespace X11WindowList {

QList<WindowInfo> read(X11Connection& x)
{
    xcb_ewmh_get_windows_reply_t stacking;
    // Without this property, as when no window manager runs, the list is empty.
    if (!xcb_ewmh_get_client_list_stacking_reply(
            &x.ewmh(), xcb_ewmh_get_client_list_stacking(&x.ewmh(), 0), &stacking, nullptr))
        return {};
    // The list runs bottom to top.
    QList<Pending> pending;
    // The test reads i before lowering it, so 3 windows give 2, 1, 0 and an empty list is not
    // entered.
    for (uint32_t i = stacking.windows_len; i-- > 0;) {
        const xcb_window_t id = stacking.windows[i];
        // The order here must match the fields of Pending, several of which share one cookie type
        // and would swap unnoticed.
        pending.append({id, xcb_get_window_attributes(x.get(), id), xcb_ewmh_get_wm_name(&x.ewmh(), id),
                        xcb_icccm_get_wm_name(x.get(), id), xcb_icccm_get_wm_class(x.get(), id),
                        xcb_ewmh_get_wm_window_type(&x.ewmh(), id), xcb_ewmh_get_wm_pid(&x.ewmh(), id),
                        xcb_query_tree(x.get(), id)});
    }
    xcb_ewmh_get_windows_reply_wipe(&stacking);

    QList<Read> reads;
    for (const Pending& p : pending)
        if (auto read = collect(x, p))
            reads.append(*read);
    findFrames(x, reads);
    QList<WindowInfo> windows;
    for (const Read& read : reads)
        if (read.info.id != 0)
            windows.append(read.info);
    return windows;
}

// read() gives the client list's order, which knows nothing of menus and tooltips; the root's
// children give the order of everything on screen. With frame 10 of client 30 below menu 40, the
// result is 40, 30.
QList<WindowInfo> readAll(X11Connection& x)
{
    QList<WindowInfo> managed = read(x);
    QList<xcb_get_property_cookie_t> states;
    for (const WindowInfo& window : managed)
        states.append(xcb_ewmh_get_wm_state(&x.ewmh(), window.id));
    for (qsizetype i = 0; i < managed.size(); ++i)
        managed[i].layer = isKeptAbove(x, states[i]) ? 1 : 0;

    const auto tree = replyOrNull<xcb_query_tree_reply_t>(x.get(), xcb_query_tree(x.get(), x.root()),
                                                          xcb_query_tree_reply);
    // Still useful without the tree: the managed windows in their own order.
    if (!tree)
        return managed;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    struct Child {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t pid;
    };
    QList<Child> asked;
    for (int i = count; i-- > 0;) // the root's children run bottom to top
        asked.append({children[i], xcb_get_window_attributes(x.get(), children[i]),
                      xcb_get_geometry(x.get(), children[i]), xcb_ewmh_get_wm_pid(&x.ewmh(), children[i])});

    QList<WindowInfo> windows;
    for (const Child& child : asked) {
        const auto attributes = replyOrNull<xcb_get_window_attributes_reply_t>(x.get(), child.attributes,
                                                                               xcb_get_window_attributes_reply);
        // Matched by frame, not by client, since the root's children are the frames.
        const auto frame = std::ranges::find(managed, child.id, &WindowInfo::frameId);
        if (frame != managed.end()) {
            windows.append(*frame);
            managed.erase(frame);
            // Replies nobody will read are discarded, or they would pile up on a connection that
            // outlives this call.
            xcb_discard_reply(x.get(), child.geometry.sequence);
            xcb_discard_reply(x.get(), child.pid.sequence);
        } else if (attributes) {
            // overrideRedirect() reads the geometry and pid replies itself, so there is nothing to
            // discard here.
            if (auto info = overrideRedirect(x, child.id, *attributes, child.geometry, child.pid))
                windows.append(*info);
        } else {
            xcb_discard_reply(x.get(), child.geometry.sequence);
            xcb_discard_reply(x.get(), child.pid.sequence);
        }
    }
    windows.append(managed); // listed by the window manager but not found among the root's children
    return windows;
}

} // namespace X11WindowList
