#pragma once

#include "platform/x11/CaptureSession.h"

#include <QByteArray>

#include <memory>
#include <mutex>

class X11Connection;

// Capture through a connection of our own, not Qt's, so it can run on any thread. The connection
// stays open for the next session, which then finds the memory the server writes pixels into
// ready; sessions on one display take turns.
class X11Session final : public CaptureSession {
public:
    // Throws X11Error when there is no usable X server; an empty name means $DISPLAY.
    // Waits while another session of that display is open.
    static std::unique_ptr<CaptureSession> open(const QByteArray& displayName = {});
    ~X11Session() override;

    QList<DisplayInfo> displays() override;
    QList<WindowInfo> windows() override;
    QList<WindowInfo> allWindows() override;
    QImage grabArea(const QRect& area) override;
    QImage grabWindow(const WindowInfo& window) override;

private:
    explicit X11Session(std::shared_ptr<X11Connection> connection);

    std::shared_ptr<X11Connection> m_connection;
    std::unique_lock<std::mutex> m_turn;
};
