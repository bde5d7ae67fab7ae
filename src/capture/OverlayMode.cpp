/*
 * Names a mode through a switch without a default, so that compilers can warn about an unhandled
 * enumerator.
 */
#include "capture/OverlayMode.h"

QString rawValue(OverlayMode mode)
{
    switch (mode) {
    case OverlayMode::area:
        return QStringLiteral("area");
    case OverlayMode::window:
        return QStringLiteral("window");
    case OverlayMode::text:
        return QStringLiteral("text");
    case OverlayMode::color:
        return QStringLiteral("color");
    }
    return {};
}
