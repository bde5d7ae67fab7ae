#pragma once

#include <QtGlobal>

#include <optional>

// The window the user was working in, remembered before a capture so that the focus can go back
// to it afterwards.
class WindowActivation {
public:
    virtual ~WindowActivation() = default;
    // The active window unless it is one of ours; none when no window manager says which it is.
    virtual std::optional<quint32> frontmostOtherWindow() = 0;
    // Asks the window manager to activate it again; a window closed meanwhile is ignored.
    virtual void activate(quint32 window) = 0;
};
