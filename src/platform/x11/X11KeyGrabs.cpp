/*
 * Holds key combinations as passive grabs on the root window and turns the presses they bring into
 * onPress calls. The constructor borrows Qt's connection, reads the keyboard map and installs the
 * event filter; after that grab() and release() change the server and m_grabs together, and the
 * filter matches incoming presses against m_grabs. A keyboard change restarts a timer, whose
 * timeout rereads the map before it calls onKeyboardChanged. Grabs already held keep the keycodes
 * and mask they were made with, so a new map reaches them only through release() and a new grab().
 */
#include "platform/x11/X11KeyGrabs.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/keysym.h>

namespace {

// The bits of the modifiers argument. serverMask() translates them, because the X bit of Alt and
// Super depends on the keyboard map.
constexpr quint32 shiftBit = 0x1;
constexpr quint32 controlBit = 0x4;
constexpr quint32 altBit = 0x8;
constexpr quint32 superBit = 0x40;
// The modifier bits of an event's state; the rest are pointer buttons and the XKB group.
constexpr uint16_t modifierBits = 0xff;
// Each change event restarts the wait, so the map is read once, 20 ms after the last event of a
// burst.
constexpr int keyboardSettleMs = 20;
// The kinds of XKB event that say the keyboard's map changed (XKB protocol: NewKeyboardNotify,
// MapNotify). Qt selects them on its connection.
constexpr uint8_t xkbNewKeyboardNotify = 0;
constexpr uint8_t xkbMapNotify = 1;

// The first event number of the XKB extension, 0 without it.
uint8_t xkbFirstEvent(xcb_connection_t *connection)
{
    static const char name[] = "XKEYBOARD";
    XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr));
    return reply && reply->present ? reply->first_event : 0;
}

xcb_connection_t *applicationConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::unique_ptr<KeyGrabs> serverKeyGrabs()
{
    return std::make_unique<X11KeyGrabs>();
}

X11KeyGrabs::X11KeyGrabs()
    : m_connection(applicationConnection())
{
    m_keyboardChanged.setSingleShot(true);
    m_keyboardChanged.setInterval(keyboardSettleMs);
    QObject::connect(&m_keyboardChanged, &QTimer::timeout, &m_keyboardChanged, [this] {
        readKeyboard();
        if (onKeyboardChanged)
            onKeyboardChanged();
    });
    if (!m_connection)
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_xkbEvent = xkbFirstEvent(m_connection);
    readKeyboard();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabs::~X11KeyGrabs()
{
    if (!m_connection)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    for (const Grab &g : std::as_const(m_grabs))
        ungrab(g);
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

// The key symbols and which modifier bits Alt, Super, Num Lock and Scroll Lock sit on.
void X11KeyGrabs::readKeyboard()
{
    if (!m_connection)
        return;
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);

    // These stand when the mapping cannot be read or names no such key; a lock bit of 0 means that
    // no modifier was found for that lock.
    m_alt = XCB_MOD_MASK_1;
    m_super = XCB_MOD_MASK_4;
    m_numLock = m_scrollLock = 0;
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!map)
        return;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // Shift, Lock and Control are fixed; Mod1 to Mod5 are the modifiers 3 to 7.
    bool altFound = false, superFound = false;
    for (int modifier = 3; modifier < 8; ++modifier) {
        // Mod1 at index 3 gives 0x8, Mod4 at index 6 gives 0x40.
        const uint16_t bit = 1 << modifier;
        for (int i = 0; i < perModifier; ++i) {
            // The table is flat, one row per modifier: with 4 keycodes each, Mod4 starts at 6 * 4
            // = 24. Unused places hold 0.
            const xcb_keycode_t code = keycodes[modifier * perModifier + i];
            if (code == 0)
                continue;
            const xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_symbols, code, 0);
            // For Alt and Super the lowest modifier wins, for the locks the highest.
            if (sym == XK_Num_Lock)
                m_numLock = bit;
            else if (sym == XK_Scroll_Lock)
                m_scrollLock = bit;
            else if (!altFound && (sym == XK_Alt_L || sym == XK_Alt_R))
                m_alt = bit, altFound = true;
            else if (!superFound && (sym == XK_Super_L || sym == XK_Super_R))
                m_super = bit, superFound = true;
        }
    }
}

// With Alt on Mod1, control and alt (0x4 | 0x8) become 0xc; should Alt sit on Mod3 (0x20), they
// become 0x24. Bits not tested here are dropped.
uint16_t X11KeyGrabs::serverMask(quint32 modifiers) const
{
    uint16_t mask = 0;
    if (modifiers & shiftBit)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & controlBit)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & altBit)
        mask |= m_alt;
    if (modifiers & superBit)
        mask |= m_super;
    return mask;
}

// Every combination of the lock modifiers, none included, so a grab holds in each lock state.
QList<uint16_t> X11KeyGrabs::lockVariants() const
{
    QList<uint16_t> variants{0};
    for (const uint16_t lock : {uint16_t(XCB_MOD_MASK_LOCK), m_numLock, m_scrollLock}) {
        if (lock == 0)
            continue;
        // The size is taken before the loop, as the list grows inside it; each lock doubles it.
        // Num Lock on 0x10 without Scroll Lock gives 0, 0x2, 0x10, 0x12.
        for (qsizetype i = 0, n = variants.size(); i < n; ++i)
            variants.append(variants[i] | lock);
    }
    return variants;
}

bool X11KeyGrabs::grab(quint32 keySym, quint32 modifiers)
{
    if (!m_connection || !m_symbols)
        return false;
    Grab g{keySym, modifiers, {}, serverMask(modifiers), lockVariants()};
    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, keySym));
    for (const xcb_keycode_t *code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        g.keycodes.append(*code);
    if (g.keycodes.isEmpty())
        return false;

    QList<xcb_void_cookie_t> cookies;
    // All requests go out before the first answer is awaited: 2 keycodes with 4 lock variants make
    // 8 grabs. Asynchronous mode keeps the keyboard from freezing while a grab is active.
    for (const xcb_keycode_t code : std::as_const(g.keycodes))
        for (const uint16_t variant : std::as_const(g.lockVariants))
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, g.mask | variant, code,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Another client holding any variant answers BadAccess; then none of ours may stay.
    bool refused = false;
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        refused = refused || error;
    }
    if (refused) {
        ungrab(g);
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.append(g);
    return true;
}

void X11KeyGrabs::release(quint32 keySym, quint32 modifiers)
{
    // Backwards, so that removing an entry does not shift those still to be looked at. Equal
    // entries all go.
    for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
        if (m_grabs[i].keySym == keySym && m_grabs[i].modifiers == modifiers) {
            ungrab(m_grabs[i]);
            m_grabs.removeAt(i);
        }
    }
    if (m_connection)
        xcb_flush(m_connection);
}

// Only queues the requests; the callers flush.
void X11KeyGrabs::ungrab(const Grab &g)
{
    for (const xcb_keycode_t code : g.keycodes)
        for (const uint16_t variant : g.lockVariants)
            xcb_ungrab_key(m_connection, code, m_root, g.mask | variant);
}

bool X11KeyGrabs::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by a client with SendEvent; it is not part of the type.
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
        return handlePress(*reinterpret_cast<const xcb_key_press_event_t *>(event));
    case XCB_KEY_RELEASE:
        return handleRelease(*reinterpret_cast<const xcb_key_release_event_t *>(event));
    default:
        // Qt needs these as well: look, do not take.
        if (isKeyboardChange(*event))
            m_keyboardChanged.start();
        return false;
    }
}

bool X11KeyGrabs::handlePress(const xcb_key_press_event_t &event)
{
    const uint16_t locks = XCB_MOD_MASK_LOCK | m_numLock | m_scrollLock;
    // Control with Num Lock on arrives as 0x14 and is compared as 0x4, if Num Lock sits on 0x10.
    const uint16_t state = event.state & modifierBits & ~locks;
    for (const Grab &g : std::as_const(m_grabs)) {
        if (g.mask != state || !g.keycodes.contains(event.detail))
            continue;
        // Auto-repeat: a release at time 5000 followed by a press at 5000 counts as one held key.
        // The event is still taken, without another onPress.
        const bool repeat = m_down.contains(event.detail) || m_releasedAt.value(event.detail, 0) == event.time;
        m_down.insert(event.detail);
        if (!repeat && onPress)
            onPress(g.keySym, g.modifiers);
        return true;
    }
    return false;
}

bool X11KeyGrabs::handleRelease(const xcb_key_release_event_t &event)
{
    // Goes by the key alone, as the modifiers may be let go before it. Releases of keys not taken
    // in handlePress() pass on to Qt.
    if (!m_down.remove(event.detail))
        return false;
    m_releasedAt.insert(event.detail, event.time);
    return true;
}

bool X11KeyGrabs::isKeyboardChange(const xcb_generic_event_t &event) const
{
    const uint8_t type = event.response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY)
        return true;
    // Without the test for 0, an error, whose type is 0, would pass for an XKB event.
    if (m_xkbEvent == 0 || type != m_xkbEvent)
        return false;
    // The XKB event's own kind sits in the byte after the type.
    const uint8_t kind = reinterpret_cast<const uint8_t *>(&event)[1];
    return kind == xkbNewKeyboardNotify || kind == xkbMapNotify;
}
