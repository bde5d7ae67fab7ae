#pragma once

#include "capture/OverlayMode.h"
#include "document/RawValue.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// The five ways to start a capture, in the order of the status menu and of the hot-key digits.
enum class CaptureAction {
    area,
    window,
    fullScreen,
    text,
    color,
};

QString rawValue(CaptureAction action);
// The Spanish menu title ("Capturar área").
QString title(CaptureAction action);
// The symbol name shown beside the title (see SymbolIcon).
QString symbol(CaptureAction action);
// The hot-key digit: "1" for the first action up to "5" for the last.
QString keyEquivalent(CaptureAction action);
// The hot key's identifier: 1 for the first action up to 5.
quint32 hotKeyID(CaptureAction action);
// The overlay mode the capture flow selects in; full screen needs no overlay.
std::optional<OverlayMode> overlayMode(CaptureAction action);

template <>
inline QList<CaptureAction> allCases<CaptureAction>()
{
    return casesUpTo<CaptureAction>(5);
}

inline size_t qHash(CaptureAction action, size_t seed = 0)
{
    return qHash(rawValue(action), seed);
}
