/*
 * Maps each capture action to its raw string, menu title, symbol name, hot-key number and overlay
 * mode, through functions that share no state. The hot-key numbers come from the enumerators'
 * positions, so reordering the enum changes the keys.
 */
#include "shell/CaptureAction.h"

// The status menu stores this string and reads the action back from it, and qHash() hashes it, so
// each action needs a string of its own.
QString rawValue(CaptureAction action)
{
    switch (action) {
    case CaptureAction::area:
        return QStringLiteral("area");
    case CaptureAction::window:
        return QStringLiteral("window");
    case CaptureAction::fullScreen:
        return QStringLiteral("fullScreen");
    case CaptureAction::text:
        return QStringLiteral("text");
    case CaptureAction::color:
        return QStringLiteral("color");
    }
    // Reached only by a value that is not one of the enumerators.
    return {};
}

QString title(CaptureAction action)
{
    switch (action) {
    case CaptureAction::area:
        return QStringLiteral("Capturar área");
    case CaptureAction::window:
        return QStringLiteral("Capturar ventana");
    case CaptureAction::fullScreen:
        return QStringLiteral("Capturar pantalla completa");
    case CaptureAction::text:
        return QStringLiteral("Copiar texto de la pantalla (OCR)");
    case CaptureAction::color:
        return QStringLiteral("Selector de color");
    }
    return {};
}

QString symbol(CaptureAction action)
{
    switch (action) {
    case CaptureAction::area:
        return QStringLiteral("rectangle.dashed");
    case CaptureAction::window:
        return QStringLiteral("macwindow");
    case CaptureAction::fullScreen:
        return QStringLiteral("display");
    case CaptureAction::text:
        return QStringLiteral("text.viewfinder");
    case CaptureAction::color:
        return QStringLiteral("eyedropper");
    }
    return {};
}

QString keyEquivalent(CaptureAction action)
{
    return QString::number(hotKeyID(action));
}

quint32 hotKeyID(CaptureAction action)
{
    // `text`, the fourth enumerator, has the value 3 and so gets 4.
    return quint32(action) + 1;
}

std::optional<OverlayMode> overlayMode(CaptureAction action)
{
    switch (action) {
    case CaptureAction::area:
        return OverlayMode::area;
    case CaptureAction::window:
        return OverlayMode::window;
    case CaptureAction::text:
        return OverlayMode::text;
    case CaptureAction::color:
        return OverlayMode::color;
    // The empty result sends CaptureFlow::perform() to captureFullScreen().
    case CaptureAction::fullScreen:
        break;
    }
    return std::nullopt;
}
