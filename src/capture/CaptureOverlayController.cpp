/*
 * Runs one selection pass over a set of frozen displays. show() claims the file-wide onScreen
 * pointer, puts up one panel with a view per display and starts watching for screen changes; from
 * then on the run ends through finish(), which gives back the pointer, the input grab and the
 * cursor before it calls the completion. m_shown and m_finished only ever go from false to true,
 * so a controller serves a single run.
 */
#include "capture/CaptureOverlayController.h"

#include "capture/OverlayGeometry.h"
#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"
#include "platform/x11/InputGrab.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

CaptureOverlayController *onScreen = nullptr;

}

CaptureOverlayController::CaptureOverlayController(OverlayMode mode, FrozenScreens frozen, Completion completion,
                                                   QObject *parent)
    : QObject(parent), m_mode(mode), m_frozen(std::move(frozen)), m_completion(std::move(completion))
{
}

CaptureOverlayController::~CaptureOverlayController()
{
    // Holds for a controller that never came up and for one that finish() has already ended;
    // neither has a grab, cursor or panels left to give back.
    if (onScreen != this)
        return;
    onScreen = nullptr;
    InputGrab::release();
    QGuiApplication::restoreOverrideCursor();
    for (OverlayWindow *panel : std::as_const(m_windows)) {
        panel->hide();
        panel->deleteLater();
    }
}

CaptureOverlayController *CaptureOverlayController::running()
{
    return onScreen;
}

void CaptureOverlayController::show()
{
    if (m_shown || m_finished)
        return;
    m_shown = true;
    // A QPointer turns null when its screen is deleted. Checking here lets the loop below
    // dereference every screen, and ruling out an empty list keeps m_windows.first() valid.
    const bool displaysGone = m_frozen.displays.isEmpty()
        || std::any_of(m_frozen.displays.cbegin(), m_frozen.displays.cend(),
                       [](const FrozenDisplay &display) { return display.screen.isNull(); });
    if (onScreen || displaysGone) {
        finish(OverlayOutcome::cancelled());
        return;
    }
    onScreen = this;

    const QPointF mouse = QCursor::pos();
    OverlayWindow *underMouse = nullptr;
    for (const FrozenDisplay &display : std::as_const(m_frozen.displays)) {
        const QRect frame = display.screen->geometry();
        auto *panel = new OverlayWindow(frame);
        panel->setContentView(new OverlayView(display, this));
        panel->setScreen(display.screen);
        panel->setGeometry(frame);
        m_windows.append(panel);
        panel->show();
        panel->raise();
        // The first panel that holds the pointer wins; when none does, the first display's panel
        // becomes key.
        if (!underMouse && OverlayGeometry::containsHalfOpen(frame, mouse))
            underMouse = panel;
    }
    (underMouse ? underMouse : m_windows.first())->makeKey();
    // Override cursors stack up, so this one push is matched by one restore, in finish() or in the
    // destructor.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    watchDisplays();
    refreshAll();
}

void CaptureOverlayController::watchDisplays()
{
    // The frozen images stop matching the screens: nothing sensible is left to select.
    const auto displaysChanged = [this] { finish(OverlayOutcome::cancelled()); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, displaysChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, displaysChanged);
    for (const FrozenDisplay &display : std::as_const(m_frozen.displays))
        connect(display.screen, &QScreen::geometryChanged, this, displaysChanged);
}

void CaptureOverlayController::refreshAll()
{
    for (OverlayWindow *panel : std::as_const(m_windows)) {
        if (OverlayView *view = panel->contentView())
            view->update();
    }
}

void CaptureOverlayController::toggleWindowMode()
{
    if (m_mode == OverlayMode::area)
        m_mode = OverlayMode::window;
    else if (m_mode == OverlayMode::window)
        m_mode = OverlayMode::area;
    else
        return;
    refreshAll();
}

void CaptureOverlayController::finish(const OverlayOutcome &outcome)
{
    if (m_finished)
        return;
    // Set before anything is torn down, so a call that comes in while panels hide or the
    // completion runs returns at once.
    m_finished = true;
    // A run that show() refused never became onScreen. It must leave alone the grab and the
    // cursor, which belong to the overlay that is up.
    if (onScreen == this) {
        onScreen = nullptr;
        InputGrab::release();
        QGuiApplication::restoreOverrideCursor();
    }
    // The view whose handler called us is still running: panels go away later, not now.
    for (OverlayWindow *panel : std::as_const(m_windows)) {
        panel->hide();
        panel->setContentView(nullptr);
        panel->deleteLater();
    }
    // The panels are waiting for deletion; with the list empty, refreshAll() and the other loops
    // can no longer reach them.
    m_windows.clear();
    // The completion may release this controller; it must not take its own closure with it.
    const Completion completion = std::move(m_completion);
    if (completion)
        completion(outcome);
}

std::optional<WindowCandidate> CaptureOverlayController::window(const QPointF &globalPoint) const
{
    // The list runs from front to back, so the first hit is the window the user sees at that
    // point.
    for (const WindowCandidate &candidate : m_frozen.windows) {
        if (OverlayGeometry::containsHalfOpen(candidate.frame, globalPoint))
            return candidate;
    }
    return std::nullopt;
}

void CaptureOverlayController::debugSimulate(const std::optional<QRectF> &selection, const QPointF &mouse)
{
    for (OverlayWindow *panel : std::as_const(m_windows)) {
        if (OverlayView *view = panel->contentView())
            view->debugSimulate(selection, mouse);
    }
}

void CaptureOverlayController::pointerEntered(const OverlayView *view)
{
    for (OverlayWindow *panel : std::as_const(m_windows)) {
        OverlayView *other = panel->contentView();
        if (other && other != view)
            other->forgetPointer();
    }
}
