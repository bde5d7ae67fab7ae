#pragma once

#include "platform/x11/KeyGrabs.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// Key grabs on the root window of the application's own X connection, whose events it reads
// through a native event filter. Without an X connection (another platform) every grab is refused.
class X11KeyGrabs final : public KeyGrabs, public QAbstractNativeEventFilter
{
public:
    X11KeyGrabs();
    ~X11KeyGrabs() override;
    X11KeyGrabs(const X11KeyGrabs &) = delete;
    X11KeyGrabs &operator=(const X11KeyGrabs &) = delete;

    bool grab(quint32 keySym, quint32 modifiers) override;
    void release(quint32 keySym, quint32 modifiers) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // One combination as the server holds it: its keys and modifier bits at the time of the grab.
    struct Grab {
        quint32 keySym;
        quint32 modifiers;
        QList<xcb_keycode_t> keycodes;
        uint16_t mask;
        QList<uint16_t> lockVariants;
    };

    void readKeyboard();
    uint16_t serverMask(quint32 modifiers) const;
    QList<uint16_t> lockVariants() const;
    void ungrab(const Grab &grab);
    bool handlePress(const xcb_key_press_event_t &event);
    bool handleRelease(const xcb_key_release_event_t &event);
    bool isKeyboardChange(const xcb_generic_event_t &event) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_key_symbols_t *m_symbols = nullptr;
    uint8_t m_xkbEvent = 0; // 0: no XKB
    uint16_t m_alt = XCB_MOD_MASK_1;
    uint16_t m_super = XCB_MOD_MASK_4;
    uint16_t m_numLock = 0;
    uint16_t m_scrollLock = 0;
    QList<Grab> m_grabs;
    // Keys of ours that are down, and when each was last released: a repeat comes either as a
    // press while down or as a release and a press with the same time.
    QSet<xcb_keycode_t> m_down;
    QHash<xcb_keycode_t, xcb_timestamp_t> m_releasedAt;
    // Layout changes come in bursts.
    QTimer m_keyboardChanged;
};
