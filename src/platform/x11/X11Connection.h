#pragma once

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <memory>
#include <mutex>

class SegmentPool;

// Frees what libxcb hands out with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// A private connection to the X server with the EWMH atoms and the extensions capture uses.
class X11Connection {
public:
    // Throws X11Error when there is no X server.
    explicit X11Connection(const QByteArray& displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    xcb_ewmh_connection_t& ewmh() { return m_ewmh; }
    bool hasFailed() const { return xcb_connection_has_error(m_connection); }
    // Held by the one session that uses the connection.
    std::mutex& busy() { return m_busy; }
    // Null without MIT-SHM.
    const std::shared_ptr<SegmentPool>& segments() const { return m_segments; }
    bool hasComposite() const { return m_hasComposite; }
    // Whether a compositing manager keeps every window's content off screen already.
    bool hasCompositingManager();
    // Bytes per pixel are 4 in every format we read.
    bool hasReadablePixels() const { return m_readablePixels; }

    // Waits for a reply; an error reply or a lost connection is thrown as X11Error.
    template <typename Reply, typename Cookie, typename ReplyFunction>
    XcbReply<Reply> reply(Cookie cookie, ReplyFunction replyFunction)
    {
        xcb_generic_error_t* error = nullptr;
        XcbReply<Reply> answer(replyFunction(m_connection, cookie, &error));
        throwIf(error);
        if (!answer)
            throwLost();
        return answer;
    }
    void check(xcb_void_cookie_t cookie);

private:
    void throwIf(xcb_generic_error_t* error);
    [[noreturn]] static void throwLost();
    bool rootPixelsAreRgb32() const;

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    xcb_ewmh_connection_t m_ewmh{};
    std::mutex m_busy;
    std::shared_ptr<SegmentPool> m_segments;
    bool m_hasComposite = false;
    bool m_readablePixels = false;
};
