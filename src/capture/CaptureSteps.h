#pragma once

#include "capture/CaptureContext.h"
#include "capture/CaptureResult.h"
#include "capture/FrozenScreens.h"
#include "platform/x11/CaptureSession.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

// The capture operations as they run on their own thread, over any capture session.
namespace ScreenCapture {

// Waits, or throws CaptureCancelled when the operation was cancelled meanwhile.
using Pause = std::function<void(std::chrono::milliseconds)>;

struct CaptureCancelled : std::exception {
    const char* what() const noexcept override { return "Captura cancelada."; }
};

// Every display that has a QScreen, then the windows the user may pick.
FrozenScreens freeze(CaptureSession& session, const CaptureContext& context, const Pause& pause);
// The display whose screen holds the pointer, else the first display.
CaptureResult displayUnderMouse(CaptureSession& session, const CaptureContext& context, const Pause& pause);
CaptureResult windowAlone(CaptureSession& session, const WindowInfo& window, const CaptureContext& context,
                          const Pause& pause);

std::optional<ScreenInfo> screen(const DisplayInfo& display, const CaptureContext& context);
// One attempt, and one more after a pause when the first met a window or display that changed.
QImage screenshot(const std::function<QImage()>& attempt, const Pause& pause);
QList<WindowCandidate> windowCandidates(const QList<WindowInfo>& windows, const QList<DisplayInfo>& displays,
                                        const CaptureContext& context);
// From native pixels of the root to Qt's logical global coordinates, by the display holding the
// rectangle's centre.
QRectF toLogical(const QRect& native, const QList<DisplayInfo>& displays, const CaptureContext& context);

} // namespace ScreenCapture
