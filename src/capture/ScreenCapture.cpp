/*
 * Runs screen captures on pool threads and returns their outcome to the GUI thread as futures, and
 * deals with the permission they need. A capture takes its CaptureContext on the calling thread,
 * then offGuiThread opens a session on the pool, runs the step on it and carries the value or the
 * exception to a continuation on the application's thread. Operations that hide our windows share
 * one HiddenWindows with that continuation, which shows them again. The overloads without an
 * opener pass openX11.
 */
#include "capture/ScreenCapture.h"

#include "capture/CaptureContext.h"
#include "capture/CaptureError.h"
#include "capture/CaptureSteps.h"
#include "capture/HiddenWindows.h"
#include "platform/x11/X11Session.h"
#include "services/HUD.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>
#include <thread>

namespace ScreenCapture {

namespace {

using namespace std::chrono_literals;

// Time for the window manager and the programs beneath to redraw where our windows were.
constexpr auto settleDelay = 60ms;
constexpr auto pauseStep = 10ms;

std::unique_ptr<CaptureSession> openX11()
{
    return X11Session::open();
}

// The returned function holds the promise by reference, so it may be called only while the pool
// task that owns the promise is running. It throws CaptureCancelled to unwind out of the work.
template <typename T>
Pause pauseOf(const QPromise<T>& promise)
{
    return [&promise](std::chrono::milliseconds duration) {
        // Sleeping in short steps lets a cancel be noticed within about one step. The wait rounds
        // up to whole steps: 25 ms sleeps three times, 30 ms. A zero duration returns without
        // looking at the cancel flag.
        for (auto waited = 0ms; waited < duration; waited += pauseStep) {
            if (promise.isCanceled())
                throw CaptureCancelled();
            std::this_thread::sleep_for(pauseStep);
        }
    };
}

// Runs work(session, pause) on a pool thread, its errors kept as they were thrown, and finishes on
// the GUI thread after showing our hidden windows again.
template <typename T, typename Work>
QFuture<T> offGuiThread(const SessionOpener& open, std::shared_ptr<HiddenWindows> hidden, Work work)
{
    // Read before the task starts, so the pool thread never touches `hidden`; with nothing hidden
    // the delay is skipped.
    const bool settle = hidden && !hidden->isEmpty();
    QFuture<T> running = QtConcurrent::run([open, settle, work](QPromise<T>& promise) {
        try {
            std::unique_ptr<CaptureSession> session = open();
            if (settle)
                std::this_thread::sleep_for(settleDelay);
            promise.addResult(work(*session, pauseOf(promise)));
        } catch (...) {
            // Kept as an exception_ptr, the error retains its own type, which the dynamic_cast in
            // report() depends on.
            promise.setException(std::current_exception());
        }
    });
    // Taking the future instead of its value makes this run after a failure too. The windows come
    // back first, because result() rethrows the stored error.
    return running.then(QCoreApplication::instance(), [hidden](QFuture<T> done) {
        if (hidden)
            hidden->showAgain();
        return done.result();
    });
}

} // namespace

bool hasPermission(const ScreenPermission& permission)
{
    return permission.preflight();
}

bool ensurePermission(ScreenPermission& permission)
{
    if (permission.preflight())
        return true;
    requestPermissionInteractive(permission);
    return false;
}

void requestPermissionInteractive(ScreenPermission& permission)
{
    if (permission.request())
        return;
    QMessageBox alert;
    alert.setText(QStringLiteral("Activa la Grabación de pantalla"));
    alert.setInformativeText(QStringLiteral(
        "Para capturar la pantalla, abre Ajustes del Sistema › Privacidad y seguridad › Grabación de "
        "pantalla y audio del sistema, y activa «Vantrope».\n\nDespués cierra y vuelve a abrir Vantrope."));
    QPushButton* open = alert.addButton(QStringLiteral("Abrir Ajustes del Sistema"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Ahora no"), QMessageBox::RejectRole);
    alert.setDefaultButton(open);
    alert.exec();
    // Dismissing the alert or choosing the other button leaves the settings closed.
    if (alert.clickedButton() == open)
        permission.openPrivacySettings();
}

void report(const std::exception& error, ScreenPermission& permission)
{
    const bool ownError = dynamic_cast<const CaptureError*>(&error) != nullptr;
    // A CaptureError counts as a permission problem only while preflight() fails; with the
    // permission in place it goes to the toast.
    if (permission.isDeclinedCapture(error) || (ownError && !permission.preflight())) {
        requestPermissionInteractive(permission);
        return;
    }
    HUD::show(QStringLiteral("No se pudo capturar: ") + QString::fromUtf8(error.what()),
              QStringLiteral("exclamationmark.triangle"));
}

void prepare(const SessionOpener& open)
{
    // `open` is copied because the task can outlive this call, and the catch keeps exceptions from
    // escaping into the pool's thread.
    QThreadPool::globalInstance()->start([open] {
        try {
            open();
        } catch (...) {
        }
    });
}

QFuture<FrozenScreens> freezeAllDisplays(const SessionOpener& open)
{
    // Taken before HiddenWindows is constructed, and copied into the work, which may run after
    // this function has returned.
    const CaptureContext context = CaptureContext::current();
    return offGuiThread<FrozenScreens>(open, std::make_shared<HiddenWindows>(),
                                       [context](CaptureSession& session, const Pause& pause) {
                                           return freeze(session, context, pause);
                                       });
}

QFuture<FrozenScreens> freezeAllDisplays()
{
    return freezeAllDisplays(openX11);
}

QFuture<CaptureResult> captureDisplayUnderMouse(const SessionOpener& open)
{
    const CaptureContext context = CaptureContext::current();
    return offGuiThread<CaptureResult>(open, std::make_shared<HiddenWindows>(),
                                       [context](CaptureSession& session, const Pause& pause) {
                                           return displayUnderMouse(session, context, pause);
                                       });
}

QFuture<CaptureResult> captureDisplayUnderMouse()
{
    return captureDisplayUnderMouse(openX11);
}

QFuture<ShareableContent> shareableContent(const SessionOpener& open)
{
    return offGuiThread<ShareableContent>(open, nullptr, [](CaptureSession& session, const Pause&) {
        return ShareableContent{session.displays(), session.allWindows()};
    });
}

QFuture<ShareableContent> shareableContent()
{
    return shareableContent(openX11);
}

QFuture<CaptureResult> capture(const WindowInfo& picked, const SessionOpener& open)
{
    const CaptureContext context = CaptureContext::current();
    // `picked` is captured by value, since the caller's window may be gone when the work runs.
    return offGuiThread<CaptureResult>(open, nullptr,
                                       [context, picked](CaptureSession& session, const Pause& pause) {
                                           return windowAlone(session, picked, context, pause);
                                       });
}

QFuture<CaptureResult> capture(const WindowInfo& window)
{
    return capture(window, openX11);
}

} // namespace ScreenCapture
