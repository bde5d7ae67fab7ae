/*
 * Turns what a capture session reports into results in Qt's terms. freeze(), displayUnderMouse()
 * and windowAlone() all read their pixels through screenshot(), which allows one retry. A
 * session's displays and Qt's screens are matched by name in screen(), and toLogical() builds on
 * that match to move native rectangles into logical coordinates. Facts about Qt's screens come
 * from the CaptureContext handed in, not from a QScreen.
 */
#include "capture/CaptureSteps.h"

#include "capture/CaptureError.h"
#include "capture/OverlayGeometry.h"
#include "platform/x11/X11Error.h"

#include <QStringList>

#include <algorithm>

namespace ScreenCapture {

namespace {

using namespace std::chrono_literals;

constexpr auto retryDelay = 350ms;
// A window this small in either direction (logical pixels) is no candidate.
constexpr qreal smallestSide = 40;

QString candidateTitle(const WindowInfo& window)
{
    QStringList parts;
    for (const QString& part : {window.applicationName, window.title})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" — "));
}

qreal pixelScale(const DisplayInfo& display, const CaptureContext& context)
{
    const std::optional<ScreenInfo> found = screen(display, context);
    // A display without a matching screen counts as unscaled.
    return found ? found->pixelScale : 1;
}

const DisplayInfo* displayHolding(const QRect& native, const QList<DisplayInfo>& displays)
{
    // Deciding by the centre gives a window that straddles two displays to just one of them. A
    // centre outside every display gives null, which callers must handle.
    const auto holder = std::ranges::find_if(
        displays, [&](const DisplayInfo& d) { return d.geometry.contains(native.center()); });
    return holder == displays.end() ? nullptr : &*holder;
}

} // namespace

std::optional<ScreenInfo> screen(const DisplayInfo& display, const CaptureContext& context)
{
    const auto found = std::ranges::find(context.screens, display.name, &ScreenInfo::name);
    if (found == context.screens.end())
        return std::nullopt;
    return *found;
}

QImage screenshot(const std::function<QImage()>& attempt, const Pause& pause)
{
    try {
        return attempt();
    } catch (const X11Error& error) {
        // Only a transient X error earns a second attempt; other exceptions leave at once.
        if (!error.isTransient())
            throw;
    }
    // The pause may throw CaptureCancelled, which then ends the operation before the second
    // attempt. That attempt runs outside the try block, so its errors reach the caller.
    pause(retryDelay);
    return attempt();
}

QRectF toLogical(const QRect& native, const QList<DisplayInfo>& displays, const CaptureContext& context)
{
    const DisplayInfo* holder = displayHolding(native, displays);
    const std::optional<ScreenInfo> found = holder ? screen(*holder, context) : std::nullopt;
    if (!found)
        return native;
    const qreal scale = found->pixelScale;
    // The conversion to QPointF comes before the division, since dividing a QPoint would round to
    // whole pixels. At scale 2, a window 101 native pixels right of its display's corner lands
    // 50.5 logical pixels right of the screen's corner.
    const QPointF offset = QPointF(native.topLeft() - holder->geometry.topLeft()) / scale;
    return QRectF(found->geometry.topLeft() + offset, QSizeF(native.size()) / scale);
}

QList<WindowCandidate> windowCandidates(const QList<WindowInfo>& windows, const QList<DisplayInfo>& displays,
                                        const CaptureContext& context)
{
    QList<WindowCandidate> candidates;
    for (const WindowInfo& window : windows) {
        if (!window.normalLayer || window.processId == context.ownProcessId)
            continue;
        const QRectF frame = toLogical(window.frame, displays, context);
        // Measured in logical pixels and inclusive: at scale 2, a window 80 native pixels wide is
        // 40 here and drops out.
        if (frame.width() <= smallestSide || frame.height() <= smallestSide)
            continue;
        candidates.append({window, frame, candidateTitle(window)});
    }
    return candidates;
}

FrozenScreens freeze(CaptureSession& session, const CaptureContext& context, const Pause& pause)
{
    const QList<DisplayInfo> displays = session.displays();
    FrozenScreens frozen;
    for (const DisplayInfo& display : displays) {
        const std::optional<ScreenInfo> found = screen(display, context);
        // A display unknown to Qt has no screen to put an overlay on, so it is skipped before any
        // pixels are read.
        if (!found)
            continue;
        const QImage image = screenshot([&] { return session.grabArea(display.geometry); }, pause);
        frozen.displays.append({found->screen, display, image, found->pixelScale});
    }
    if (frozen.displays.isEmpty())
        throw CaptureError(CaptureError::noDisplay);
    // Read after the pixels, as late as possible, so the list matches what the images show.
    frozen.windows = windowCandidates(session.windows(), displays, context);
    return frozen;
}

CaptureResult displayUnderMouse(CaptureSession& session, const CaptureContext& context, const Pause& pause)
{
    const QList<DisplayInfo> displays = session.displays();
    if (displays.isEmpty())
        throw CaptureError(CaptureError::noDisplay);
    auto chosen = std::ranges::find_if(displays, [&](const DisplayInfo& display) {
        const std::optional<ScreenInfo> found = screen(display, context);
        // The pointer is in logical coordinates, so it is tested against the Qt screen's geometry
        // and not the display's native one.
        return found && OverlayGeometry::containsHalfOpen(found->geometry, context.pointer);
    });
    if (chosen == displays.end())
        chosen = displays.begin();
    const QImage image = screenshot([&] { return session.grabArea(chosen->geometry); }, pause);
    return {image, pixelScale(*chosen, context)};
}

CaptureResult windowAlone(CaptureSession& session, const WindowInfo& window, const CaptureContext& context,
                          const Pause& pause)
{
    const QImage image = screenshot([&] { return session.grabWindow(window); }, pause);
    // The displays serve only to find the scale here, so they are read after the pixels; an empty
    // list just means scale 1.
    const QList<DisplayInfo> displays = session.displays();
    const DisplayInfo* holder = displayHolding(window.frame, displays);
    return {image, holder ? pixelScale(*holder, context) : 1};
}

} // namespace ScreenCapture
