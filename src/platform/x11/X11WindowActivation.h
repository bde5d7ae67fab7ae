#pragma once

#include "platform/x11/WindowActivation.h"

// The EWMH active window (_NET_ACTIVE_WINDOW on the root), read and asked for on the program's own
// X connection. Without an X server or a window manager there is no active window. GUI thread only.
class X11WindowActivation final : public WindowActivation {
public:
    static X11WindowActivation& instance();

    std::optional<quint32> frontmostOtherWindow() override;
    void activate(quint32 window) override;
};
