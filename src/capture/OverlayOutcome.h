#pragma once

#include "capture/CaptureResult.h"
#include "capture/FrozenScreens.h"

#include <QString>

// The one result of a selection overlay.
struct OverlayOutcome {
    enum class Kind {
        image,     // `capture`: a rectangle of one frozen display
        window,    // `pickedWindow` and its `title`
        text,      // `capture`: a rectangle whose text the shell recognises
        color,     // `hex`: "#RRGGBB" in upper case
        cancelled,
    };

    Kind kind = Kind::cancelled;
    CaptureResult capture;
    WindowInfo pickedWindow;
    QString title;
    QString hex;

    static OverlayOutcome image(const CaptureResult &capture) { return {Kind::image, capture, {}, {}, {}}; }
    static OverlayOutcome window(const WindowInfo &window, const QString &title)
    {
        return {Kind::window, {}, window, title, {}};
    }
    static OverlayOutcome text(const CaptureResult &capture) { return {Kind::text, capture, {}, {}, {}}; }
    static OverlayOutcome color(const QString &hex) { return {Kind::color, {}, {}, {}, hex}; }
    static OverlayOutcome cancelled() { return {}; }
};
