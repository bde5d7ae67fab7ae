#pragma once

#include "capture/CaptureResult.h"
#include "capture/FrozenScreens.h"
#include "platform/x11/CaptureSession.h"
#include "platform/x11/ScreenPermission.h"
#include "platform/x11/X11Permission.h"

#include <QFuture>

#include <exception>

// What is on screen now: the monitors, and every viewable window (ours included) front-most first.
struct ShareableContent {
    QList<DisplayInfo> displays;
    QList<WindowInfo> windows;
};

// Reading the screen: the permission, and the capture operations.
namespace ScreenCapture {

// Never prompts; safe on any thread.
bool hasPermission(const ScreenPermission& permission = X11Permission::instance());

// GUI thread. False whenever the permission was missing, even when the request just granted it,
// so that a capture never starts in the action that asked for it.
bool ensurePermission(ScreenPermission& permission = X11Permission::instance());

// GUI thread. Asks the system, then, when still refused, explains in a modal alert how to grant it.
void requestPermissionInteractive(ScreenPermission& permission = X11Permission::instance());

// GUI thread. Tells the user why a capture failed: a refused permission leads to the request,
// anything else to the toast "No se pudo capturar: " and the error's description.
void report(const std::exception& error, ScreenPermission& permission = X11Permission::instance());

// Opens the connection that captures use, on a thread of the pool, so that the first capture
// finds it made. A failure is left for that capture to report.
void prepare(const SessionOpener& open);

// The operations below are called on the GUI thread and read the screen on a thread of their own;
// their futures finish on the GUI thread, with the result or the error (CaptureError, X11Error).
// Each opens its own session; the overloads without one use the X server of $DISPLAY.

// Every display, with the windows the user may pick; our own windows are hidden meanwhile.
QFuture<FrozenScreens> freezeAllDisplays(const SessionOpener& open);
QFuture<FrozenScreens> freezeAllDisplays();

// The display under the pointer; our own windows are hidden meanwhile.
QFuture<CaptureResult> captureDisplayUnderMouse(const SessionOpener& open);
QFuture<CaptureResult> captureDisplayUnderMouse();

// The displays and windows as they are, nothing hidden; for checks of our own windows.
QFuture<ShareableContent> shareableContent(const SessionOpener& open);
QFuture<ShareableContent> shareableContent();

// One window alone, as the user picked it from the frozen screens.
QFuture<CaptureResult> capture(const WindowInfo& window, const SessionOpener& open);
QFuture<CaptureResult> capture(const WindowInfo& window);

} // namespace ScreenCapture
