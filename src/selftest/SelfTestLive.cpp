/*
 * Runs the checks that have to wait for screen captures, timers and window layout, as sequences of
 * steps linked by callbacks. runLiveChecks() builds the outer sequence from whole checks; a check
 * may run an inner sequence whose end is the outer `next`. Captures arrive as futures, and await()
 * leads their result or their failure back into the sequence. The closures hold copies of the run,
 * which share one log, because the functions that made them have long returned. At the end the log
 * is written and the application is asked to quit.
 */
#include "selftest/SelfTestLive.h"

#include "capture/CaptureError.h"
#include "capture/CaptureOverlayController.h"
#include "capture/ScreenCapture.h"
#include "capture/WhenDone.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "selftest/SelfTestRun.h"
#include "services/Exporter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

using Next = std::function<void()>;
// One step of a sequence: it does its work, then calls `next` to go on, or `stop` to end the
// sequence there.
using Step = std::function<void(const Next &next, const Next &stop)>;

// Runs the steps one after the other, each once the one before has gone on; then `done`.
void runSteps(QList<Step> steps, const Next &done)
{
    // An empty list is the normal end of the recursion, and also lets a caller with nothing to do
    // go straight on.
    if (steps.isEmpty()) {
        done();
        return;
    }
    // The first step is taken off before it runs, and its continuation holds a copy of the rest,
    // so it may go on long after this call has returned.
    const Step step = steps.takeFirst();
    // `done` also serves as `stop`: if B stops in the sequence A, B, C, then C is skipped and
    // `done` still runs. A step must call one of the two exactly once, or the sequence hangs or
    // runs on twice.
    step([steps, done] { runSteps(steps, done); }, done);
}

Step delay(int milliseconds)
{
    // The application is the timer's context, so a wait still pending when it is destroyed is
    // dropped.
    return [milliseconds](const Next &next, const Next &) {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), next);
    };
}

// Compares whole arguments, so "--overlay=1" does not count as "--overlay".
bool hasFlag(const char *flag)
{
    return QCoreApplication::arguments().contains(QLatin1String(flag));
}

// An error as the log shows it: our own error cases by name, others by their message.
QString describe(const std::exception &error)
{
    // Every case other than noDisplay reads as "permissionDenied", so a further case in
    // CaptureError needs a branch here.
    if (const auto *own = dynamic_cast<const CaptureError *>(&error))
        return own->which() == CaptureError::noDisplay ? QStringLiteral("noDisplay") : QStringLiteral("permissionDenied");
    return QString::fromUtf8(error.what());
}

// Continues with the result on the GUI thread; a failure writes `failure` and its description,
// then goes on with `then`.
template <typename T, typename Done>
void await(const SelfTestRun &run, QFuture<T> future, Done done, const QString &failure, const Next &then)
{
    // `then` is called on failure alone; `done` has to continue the sequence itself. The error
    // handler captures copies, because the caller's arguments may be gone when the future ends.
    whenDone(std::move(future), QCoreApplication::instance(), std::move(done),
             [run, failure, then](const std::exception &error) {
                 run.note(failure + describe(error));
                 then();
             });
}

// A window's frame in logical pixels of the screen it is on.
QRectF points(const WindowInfo &window)
{
    const QRectF frame(window.frame);
    const QScreen *screen = QGuiApplication::screenAt(window.frame.center());
    // A window whose centre lies on no screen keeps its numbers unchanged. At a ratio of 2, a
    // frame at (200, 100) of 1600 by 1200 becomes one at (100, 50) of 800 by 600.
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    return QRectF(frame.topLeft() / ratio, frame.size() / ratio);
}

// Matches by process id and keeps the listing's order, which decides the panel that
// captureOverlay() takes first.
QList<WindowInfo> ownWindows(const ShareableContent &content)
{
    QList<WindowInfo> own;
    for (const WindowInfo &window : content.windows)
        if (window.processId == QCoreApplication::applicationPid())
            own.append(window);
    return own;
}

QString rectangleText(QRectF r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(SelfTestLog::scale(r.x()), SelfTestLog::scale(r.y()), SelfTestLog::scale(r.width()),
             SelfTestLog::scale(r.height()));
}

const QString ownWindowFailure = QStringLiteral("FALLO capturando ventanas propias: ");

Step captureOwnWindow(const SelfTestRun &run, const WindowInfo &window, qsizetype i)
{
    return [run, window, i](const Next &next, const Next &stop) {
        const QRectF frame = points(window);
        const auto captured = [run, frame, i, next](const CaptureResult &shot) {
            // A width above 500 points is taken to mean the editor; other windows are named by
            // their place in the series, so the third one kept, 480 points wide, becomes
            // "window-2.png".
            const QString name =
                frame.width() > 500 ? QStringLiteral("window-editor.png") : QStringLiteral("window-%1.png").arg(i);
            Exporter::write(shot.image, shot.pixelScale, run.path(name));
            run.note(QStringLiteral("Ventana propia %1: %2").arg(name, SelfTestLog::size(frame.size())));
            next();
        };
        // `stop` is the end of the inner sequence here, so a failure skips the remaining windows
        // but not the checks after this one.
        await(run, ScreenCapture::capture(window), captured, ownWindowFailure, stop);
    };
}

// Our windows wider than 100 points, one after the other; the first failure ends the series.
void captureOwnWindows(const SelfTestRun &run, const Next &next)
{
    const auto listed = [run, next](const ShareableContent &content) {
        QList<Step> captures;
        // The size is read before the step is appended, so the numbers start at 0 and count the
        // windows kept, not those passed over.
        for (const WindowInfo &window : ownWindows(content))
            if (points(window).width() > 100)
                captures.append(captureOwnWindow(run, window, captures.size()));
        // No return is needed after the note, since runSteps() goes on at once with an empty list.
        if (captures.isEmpty())
            run.note(ownWindowFailure + QStringLiteral("ninguna de más de 100 puntos"));
        runSteps(captures, next);
    };
    await(run, ScreenCapture::shareableContent(), listed, ownWindowFailure, next);
}

// The canvas insets the editor has laid out, each "-" once the editor has gone.
QString insets(const SelfTestRun &run)
{
    const CanvasView *canvas = run.editor ? run.editor->canvas() : nullptr;
    // The side is passed as a pointer to a QMarginsF getter, so one lambda covers all four sides
    // and the missing canvas.
    const auto inset = [canvas](qreal (QMarginsF::*read)() const) {
        return canvas ? SelfTestLog::whole((canvas->insets().*read)()) : QStringLiteral("-");
    };
    return QStringLiteral("L%1 R%2 T%3 B%4")
        .arg(inset(&QMarginsF::left), inset(&QMarginsF::right), inset(&QMarginsF::top), inset(&QMarginsF::bottom));
}

Step dock(const SelfTestRun &run, PaletteEdge edge)
{
    return [run, edge](const Next &next, const Next &stop) {
        // Tested when the step runs, not when it is built, because the sequence waits between
        // edges and the editor can close meanwhile. `stop` then drops the remaining edges.
        if (!run.editor) {
            run.note(QStringLiteral("FALLO paleta: el editor se cerró"));
            stop();
            return;
        }
        run.editor->model()->setPaletteEdge(edge);
        next();
    };
}

// Captures the editor's window with the palette at `edge`; a failure is noted and the next
// edge follows.
Step captureDocked(const SelfTestRun &run, quint32 windowId, PaletteEdge edge)
{
    return [run, windowId, edge](const Next &next, const Next &) {
        const QString failure = QStringLiteral("FALLO paleta %1: ").arg(title(edge));
        const auto captured = [run, edge, next](const CaptureResult &shot) {
            Exporter::write(shot.image, shot.pixelScale, run.path(QStringLiteral("editor-%1.png").arg(rawValue(edge))));
            run.note(QStringLiteral("Paleta %1: canvas insets %2").arg(title(edge), insets(run)));
            next();
        };
        // The windows are listed anew for each edge and searched by id, so the capture works from
        // the window's present entry and not from one read before the palette moved.
        const auto listed = [run, windowId, failure, captured, next](const ShareableContent &content) {
            const auto window = std::ranges::find(content.windows, windowId, &WindowInfo::id);
            if (window == content.windows.end()) {
                run.note(failure + QStringLiteral("la ventana del editor no está en pantalla"));
                next();
                return;
            }
            await(run, ScreenCapture::capture(*window), captured, failure, next);
        };
        await(run, ScreenCapture::shareableContent(), listed, failure, next);
    };
}

// Docks the editor's palette at each edge in turn, waits for the relayout, captures the window.
void dockPaletteAtEachEdge(const SelfTestRun &run, const Next &next)
{
    const QWidget *window = run.editor ? run.editor->window() : nullptr;
    // A widget has no window handle until its native window exists, and without the handle there
    // is no id to search for.
    if (!window || !window->windowHandle()) {
        run.note(QStringLiteral("FALLO paleta: no hay ventana del editor"));
        next();
        return;
    }
    // Kept as a plain number, so that the capture steps can find the window without touching the
    // widget.
    const auto windowId = quint32(window->windowHandle()->winId());
    QList<Step> steps;
    // Makes twelve steps, three for each edge. The 700 ms stand between docking and capture so
    // that the picture and the logged insets show the finished layout.
    for (PaletteEdge edge : {PaletteEdge::left, PaletteEdge::top, PaletteEdge::right, PaletteEdge::bottom})
        steps << dock(run, edge) << delay(700) << captureDocked(run, windowId, edge);
    runSteps(steps, next);
}

// The display under the pointer, the freeze of every display, then another application's window.
void captureChecks(const SelfTestRun &run, const Next &done)
{
    // In the three steps a failed capture calls `stop` and skips the rest, while the lack of a
    // wide window is noted and goes on normally.
    const QString failure = QStringLiteral("FALLO captura: ");
    // Filled by `freeze` and read by `window`. It is shared because the closures are copied along
    // the sequence: with a plain value, `window` would see its own empty copy.
    const auto frozen = std::make_shared<FrozenScreens>();
    const Step full = [run, failure](const Next &next, const Next &stop) {
        const auto captured = [run, next](const CaptureResult &shot) {
            Exporter::write(shot.image, shot.pixelScale, run.path(QStringLiteral("capture-full.png")));
            run.note(QStringLiteral("Captura de pantalla completa: %1 @%2x")
                         .arg(SelfTestLog::size(shot.image.size()), SelfTestLog::scale(shot.pixelScale)));
            next();
        };
        await(run, ScreenCapture::captureDisplayUnderMouse(), captured, failure, stop);
    };
    const Step freeze = [run, failure, frozen](const Next &next, const Next &stop) {
        const auto held = [run, frozen, next](const FrozenScreens &screens) {
            *frozen = screens;
            run.note(QStringLiteral("Pantallas congeladas: %1; ventanas detectadas: %2")
                         .arg(screens.displays.size())
                         .arg(screens.windows.size()));
            next();
        };
        await(run, ScreenCapture::freezeAllDisplays(), held, failure, stop);
    };
    const Step window = [run, failure, frozen](const Next &next, const Next &stop) {
        // Searched when the step runs, by which time `freeze` has stored the windows; the first
        // one wider than 200 is taken.
        const auto wide = std::ranges::find_if(
            frozen->windows, [](const WindowCandidate &candidate) { return candidate.frame.width() > 200; });
        if (wide == frozen->windows.end()) {
            run.note(failure + QStringLiteral("ninguna ventana de más de 200 puntos"));
            next();
            return;
        }
        // The title is copied into the closure, so the log line does not depend on the iterator
        // when the capture ends.
        const auto captured = [run, title = wide->title, next](const CaptureResult &shot) {
            Exporter::write(shot.image, shot.pixelScale, run.path(QStringLiteral("capture-window.png")));
            run.note(QStringLiteral("Captura de ventana «%1»: %2").arg(title, SelfTestLog::size(shot.image.size())));
            next();
        };
        await(run, ScreenCapture::capture(wide->window), captured, failure, stop);
    };
    runSteps({full, freeze, window}, done);
}

const QString overlayFailure = QStringLiteral("FALLO superposición: ");

// Finds the overlay's panel among our windows and captures it; not found is noted and the
// preview goes on, a failure ends it.
void captureOverlay(const SelfTestRun &run, OverlayMode mode, qreal screenWidth, const Next &next, const Next &stop)
{
    const auto captured = [run, mode, next](const CaptureResult &shot) {
        Exporter::write(shot.image, shot.pixelScale, run.path(QStringLiteral("overlay-%1.png").arg(rawValue(mode))));
        run.note(QStringLiteral("Superposición %1 capturada").arg(rawValue(mode)));
        next();
    };
    const auto listed = [run, screenWidth, captured, next, stop](const ShareableContent &content) {
        const QList<WindowInfo> own = ownWindows(content);
        // The panel is recognized by a layer above 0 and a width of at least the screen's less 1,
        // which leaves room for rounding in the conversion to points: on a screen 1920 wide, 1919
        // passes and 400 does not.
        const auto panel = std::ranges::find_if(own, [screenWidth](const WindowInfo &window) {
            return window.layer > 0 && points(window).width() >= screenWidth - 1;
        });
        if (panel == own.end()) {
            // Lists the id, layer and frame of our windows, so that the log shows which condition
            // the panel missed.
            QStringList listed;
            for (const WindowInfo &window : own)
                listed.append(QStringLiteral("%1 L%2 %3").arg(window.id).arg(window.layer).arg(rectangleText(points(window))));
            run.note(QStringLiteral("No se encontró la ventana de superposición: ") + listed.join(QStringLiteral("; ")));
            next();
            return;
        }
        await(run, ScreenCapture::capture(*panel), captured, overlayFailure, stop);
    };
    await(run, ScreenCapture::shareableContent(), listed, overlayFailure, stop);
}

// The overlay of one mode over the sample: shown with a simulated selection and pointer, given
// time to draw, captured, and finished whatever happened.
Step previewMode(const SelfTestRun &run, const FrozenScreens &frozen, OverlayMode mode)
{
    return [run, frozen, mode](const Next &next, const Next &stop) {
        // Needs at least one display in `frozen`; previewOverlay() supplies exactly one.
        const QRectF screen = frozen.displays.constFirst().screen->geometry();
        const qreal w = screen.width(), h = screen.height();
        // A guarded pointer, because the overlay may be deleted before the wait and the capture
        // are over.
        const QPointer<CaptureOverlayController> overlay =
            new CaptureOverlayController(mode, frozen, [](const OverlayOutcome &) {});
        overlay->show();
        // The pointer sits on the selection's bottom-right corner, as 0.08 + 0.5 = 0.58 and 0.2 +
        // 0.25 = 0.45. On a screen of 1000 by 800 the selection is 500 by 200 at (80, 160) and the
        // pointer is at (580, 360). The color mode gets no selection.
        const std::optional<QRectF> selection =
            mode == OverlayMode::area ? std::optional(QRectF(0.08 * w, 0.2 * h, 0.5 * w, 0.25 * h)) : std::nullopt;
        overlay->debugSimulate(selection, QPointF(0.58 * w, 0.45 * h));

        // Wraps a continuation so that the overlay is finished before the sequence goes on. Both
        // `next` and `stop` are wrapped, or a failed capture would leave the overlay over the
        // screen.
        const auto ended = [overlay](const Next &then) -> Next {
            return [overlay, then] {
                if (overlay) {
                    overlay->finish(OverlayOutcome::cancelled());
                    overlay->deleteLater();
                }
                then();
            };
        };
        QTimer::singleShot(600, QCoreApplication::instance(), [run, mode, w, next = ended(next), stop = ended(stop)] {
            captureOverlay(run, mode, w, next, stop);
        });
    };
}

void previewOverlay(const SelfTestRun &run, const Next &next)
{
    const auto listed = [run, next](const ShareableContent &content) {
        QScreen *main = QGuiApplication::primaryScreen();
        // Pairs Qt's primary screen with the listed display of the same name; having no primary
        // screen is treated like finding no match.
        const auto display =
            main ? std::ranges::find(content.displays, main->name(), &DisplayInfo::name) : content.displays.end();
        if (display == content.displays.end()) {
            run.note(overlayFailure + QStringLiteral("no hay pantalla principal"));
            next();
            return;
        }
        FrozenScreens frozen;
        // The sample takes the place of the frozen picture, and the scale makes it span the
        // screen's width: 1600 pixels on a screen 1280 wide give 1.25.
        frozen.displays.append(FrozenDisplay{main, *display, run.sample, qreal(run.sample.width()) / main->geometry().width()});
        // The second overlay is created after the first has been finished, so the two are not on
        // screen together through this sequence.
        runSteps({previewMode(run, frozen, OverlayMode::area), previewMode(run, frozen, OverlayMode::color)}, next);
    };
    await(run, ScreenCapture::shareableContent(), listed, overlayFailure, next);
}

// The log is written before the application is asked to quit, and also when "--keep-open" leaves
// it running.
void finish(const SelfTestRun &run)
{
    run.log->writeTo(run.path(QStringLiteral("selftest.log")));
    if (!hasFlag("--keep-open"))
        QCoreApplication::quit();
}

} // namespace

namespace SelfTest {

void runLiveChecks(const SelfTestRun &run)
{
    const bool permitted = ScreenCapture::hasPermission();
    run.note(QStringLiteral("Permiso de Grabación de pantalla: ") + SelfTestLog::boolean(permitted));
    // Turns a check into a step and drops `stop`, so a check that fails cannot keep the following
    // ones from running.
    const auto stage = [run](void (*check)(const SelfTestRun &, const Next &)) -> Step {
        return [run, check](const Next &next, const Next &) { check(run, next); };
    };
    QList<Step> steps;
    // Without the permission the three capture checks are left out, while the overlay preview
    // depends on its flag alone. With neither, the list is empty and finish() runs at once.
    if (permitted)
        steps << stage(captureOwnWindows) << stage(dockPaletteAtEachEdge) << stage(captureChecks);
    if (hasFlag("--overlay"))
        steps << stage(previewOverlay);
    runSteps(steps, [run] { finish(run); });
}

} // namespace SelfTest
