#pragma once

#include "platform/x11/CaptureSession.h"

#include <QByteArray>

#include <memory>

class X11Connection;

// Capture through a connection of its own, so it can run on any one thread.
class X11Session final : public CaptureSession {
public:
    // Throws X11Error when there is no usable X server; an empty name means $DISPLAY.
    static std::unique_ptr<CaptureSession> open(const QByteArray& displayName = {});
    ~X11Session() override;

    QList<DisplayInfo> displays() override;
    QList<WindowInfo> windows() override;
    QImage grabArea(const QRect& area) override;
    QImage grabWindow(const WindowInfo& window) override;

private:
    explicit X11Session(std::unique_ptr<X11Connection> connection);

    std::unique_ptr<X11Connection> m_connection;
};
