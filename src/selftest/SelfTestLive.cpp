#include "selftest/SelfTestLive.h"

#include "capture/CaptureError.h"
#include "capture/CaptureOverlayController.h"
#include "capture/ScreenCapture.h"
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

bool hasFlag(const char *flag)
{
    return QCoreApplication::arguments().contains(QLatin1String(flag));
}

// An error as the log shows it: our own error cases by name, others by their message.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CaptureError &e) {
        return e.which() == CaptureError::noDisplay ? QStringLiteral("noDisplay") : QStringLiteral("permissionDenied");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// Continues on the GUI thread with the result, or with the error's description.
template <typename T>
void await(QFuture<T> future, std::function<void(const T &)> done, std::function<void(const QString &)> failed)
{
    future.then(QCoreApplication::instance(), [done, failed](QFuture<T> finished) {
        std::optional<T> result;
        try {
            result = finished.result();
        } catch (...) {
            failed(describe(std::current_exception()));
            return;
        }
        done(*result);
    });
}

void after(int milliseconds, Next next)
{
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(next));
}

// A window's frame in logical pixels of the screen it is on.
QRectF points(const WindowInfo &window)
{
    const QRectF frame(window.frame);
    const QScreen *screen = QGuiApplication::screenAt(window.frame.center());
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    return QRectF(frame.topLeft() / ratio, frame.size() / ratio);
}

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

void ownWindowFailed(const SelfTestRun &run, const QString &error)
{
    run.note(QStringLiteral("FALLO capturando ventanas propias: ") + error);
}

// Captures kept[i] and then the ones after it; the first failure ends the series.
void captureOwnFrom(const SelfTestRun &run, const QList<WindowInfo> &kept, qsizetype i, Next next)
{
    if (i == kept.size()) {
        next();
        return;
    }
    const QRectF frame = points(kept[i]);
    await<CaptureResult>(
        ScreenCapture::capture(kept[i]),
        [run, kept, i, frame, next](const CaptureResult &shot) {
            const QString name =
                frame.width() > 500 ? QStringLiteral("window-editor.png") : QStringLiteral("window-%1.png").arg(i);
            Exporter::write(shot.image, shot.pixelScale, run.path(name));
            run.note(QStringLiteral("Ventana propia %1: %2").arg(name, SelfTestLog::size(frame.size())));
            captureOwnFrom(run, kept, i + 1, next);
        },
        [run, next](const QString &error) {
            ownWindowFailed(run, error);
            next();
        });
}

void captureOwnWindows(const SelfTestRun &run, Next next)
{
    await<ShareableContent>(
        ScreenCapture::shareableContent(),
        [run, next](const ShareableContent &content) {
            QList<WindowInfo> kept;
            for (const WindowInfo &window : ownWindows(content))
                if (points(window).width() > 100)
                    kept.append(window);
            captureOwnFrom(run, kept, 0, next);
        },
        [run, next](const QString &error) {
            ownWindowFailed(run, error);
            next();
        });
}

// The canvas insets the editor has laid out, each "-" once the editor has gone.
QString insets(const SelfTestRun &run)
{
    const CanvasView *canvas = run.editor ? run.editor->canvas() : nullptr;
    const auto inset = [canvas](qreal (QMarginsF::*read)() const) {
        return canvas ? SelfTestLog::whole((canvas->insets().*read)()) : QStringLiteral("-");
    };
    return QStringLiteral("L%1 R%2 T%3 B%4")
        .arg(inset(&QMarginsF::left), inset(&QMarginsF::right), inset(&QMarginsF::top), inset(&QMarginsF::bottom));
}

// Docks the editor's palette at edges[i], waits for the relayout, captures the window, then
// goes on with the next edge; an edge whose capture fails is passed over without a line.
void paletteFrom(const SelfTestRun &run, quint32 windowId, qsizetype i, Next next)
{
    static const QList<PaletteEdge> edges = {PaletteEdge::left, PaletteEdge::top, PaletteEdge::right,
                                             PaletteEdge::bottom};
    if (i == edges.size() || !run.editor) {
        next();
        return;
    }
    const PaletteEdge edge = edges[i];
    run.editor->model()->setPaletteEdge(edge);
    const Next nextEdge = [run, windowId, i, next] { paletteFrom(run, windowId, i + 1, next); };
    const auto skip = [nextEdge](const QString &) { nextEdge(); };
    after(700, [run, windowId, edge, nextEdge, skip] {
        await<ShareableContent>(
            ScreenCapture::shareableContent(),
            [run, windowId, edge, nextEdge, skip](const ShareableContent &content) {
                const auto window = std::ranges::find(content.windows, windowId, &WindowInfo::id);
                if (window == content.windows.end()) {
                    nextEdge();
                    return;
                }
                await<CaptureResult>(
                    ScreenCapture::capture(*window),
                    [run, edge, nextEdge](const CaptureResult &shot) {
                        Exporter::write(shot.image, shot.pixelScale,
                                        run.path(QStringLiteral("editor-%1.png").arg(rawValue(edge))));
                        run.note(QStringLiteral("Paleta %1: canvas insets %2").arg(title(edge), insets(run)));
                        nextEdge();
                    },
                    skip);
            },
            skip);
    });
}

void dockPaletteAtEachEdge(const SelfTestRun &run, Next next)
{
    const QWidget *window = run.editor ? run.editor->window() : nullptr;
    if (!window || !window->windowHandle()) {
        next();
        return;
    }
    paletteFrom(run, quint32(window->windowHandle()->winId()), 0, next);
}

void captureChecks(const SelfTestRun &run, Next next)
{
    const auto failed = [run, next](const QString &error) {
        run.note(QStringLiteral("FALLO captura: ") + error);
        next();
    };
    await<CaptureResult>(
        ScreenCapture::captureDisplayUnderMouse(),
        [run, next, failed](const CaptureResult &full) {
            Exporter::write(full.image, full.pixelScale, run.path(QStringLiteral("capture-full.png")));
            run.note(QStringLiteral("Captura de pantalla completa: %1 @%2x")
                         .arg(SelfTestLog::size(full.image.size()), SelfTestLog::scale(full.pixelScale)));
            await<FrozenScreens>(
                ScreenCapture::freezeAllDisplays(),
                [run, next, failed](const FrozenScreens &frozen) {
                    run.note(QStringLiteral("Pantallas congeladas: %1; ventanas detectadas: %2")
                                 .arg(frozen.displays.size())
                                 .arg(frozen.windows.size()));
                    const auto wide = std::ranges::find_if(frozen.windows, [](const WindowCandidate &candidate) {
                        return candidate.frame.width() > 200;
                    });
                    if (wide == frozen.windows.end()) {
                        next();
                        return;
                    }
                    const QString title = wide->title;
                    await<CaptureResult>(
                        ScreenCapture::capture(wide->window),
                        [run, next, title](const CaptureResult &shot) {
                            Exporter::write(shot.image, shot.pixelScale, run.path(QStringLiteral("capture-window.png")));
                            run.note(QStringLiteral("Captura de ventana «%1»: %2")
                                         .arg(title, SelfTestLog::size(shot.image.size())));
                            next();
                        },
                        failed);
                },
                failed);
        },
        failed);
}

// Shows the overlay in one mode over the sample, captures its window, and always finishes it.
void previewMode(const SelfTestRun &run, const FrozenScreens &frozen, OverlayMode mode, Next next, Next stop)
{
    const QRectF screen = frozen.displays.constFirst().screen->geometry();
    auto overlay = std::make_shared<QPointer<CaptureOverlayController>>(
        new CaptureOverlayController(mode, frozen, [](const OverlayOutcome &) {}));
    (*overlay)->show();
    const qreal w = screen.width(), h = screen.height();
    const std::optional<QRectF> selection =
        mode == OverlayMode::area ? std::optional(QRectF(0.08 * w, 0.2 * h, 0.5 * w, 0.25 * h)) : std::nullopt;
    (*overlay)->debugSimulate(selection, QPointF(0.58 * w, 0.45 * h));

    const auto end = [overlay](Next then) {
        if (*overlay) {
            (*overlay)->finish(OverlayOutcome::cancelled());
            (*overlay)->deleteLater();
        }
        then();
    };
    const auto failed = [run, end, stop](const QString &error) {
        run.note(QStringLiteral("FALLO superposición: ") + error);
        end(stop);
    };
    after(600, [run, mode, w, end, failed, next] {
        await<ShareableContent>(
            ScreenCapture::shareableContent(),
            [run, mode, w, end, failed, next](const ShareableContent &content) {
                const QList<WindowInfo> own = ownWindows(content);
                const auto panel = std::ranges::find_if(own, [w](const WindowInfo &window) {
                    return window.layer > 0 && points(window).width() >= w - 1;
                });
                if (panel == own.end()) {
                    QStringList listed;
                    for (const WindowInfo &window : own)
                        listed.append(QStringLiteral("%1 L%2 %3").arg(window.id).arg(window.layer).arg(rectangleText(points(window))));
                    run.note(QStringLiteral("No se encontró la ventana de superposición: ") + listed.join(QStringLiteral("; ")));
                    end(next);
                    return;
                }
                await<CaptureResult>(
                    ScreenCapture::capture(*panel),
                    [run, mode, end, next](const CaptureResult &shot) {
                        Exporter::write(shot.image, shot.pixelScale,
                                        run.path(QStringLiteral("overlay-%1.png").arg(rawValue(mode))));
                        run.note(QStringLiteral("Superposición %1 capturada").arg(rawValue(mode)));
                        end(next);
                    },
                    failed);
            },
            failed);
    });
}

void previewOverlay(const SelfTestRun &run, Next next)
{
    await<ShareableContent>(
        ScreenCapture::shareableContent(),
        [run, next](const ShareableContent &content) {
            QScreen *main = QGuiApplication::primaryScreen();
            const auto display = main ? std::ranges::find(content.displays, main->name(), &DisplayInfo::name)
                                      : content.displays.end();
            if (display == content.displays.end()) {
                next();
                return;
            }
            FrozenScreens frozen;
            frozen.displays.append(FrozenDisplay{main, *display, run.sample, qreal(run.sample.width()) / main->geometry().width()});
            previewMode(run, frozen, OverlayMode::area,
                        [run, frozen, next] { previewMode(run, frozen, OverlayMode::color, next, next); }, next);
        },
        [run, next](const QString &error) {
            run.note(QStringLiteral("FALLO superposición: ") + error);
            next();
        });
}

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
    const Next overlayThenFinish = [run] {
        if (hasFlag("--overlay"))
            previewOverlay(run, [run] { finish(run); });
        else
            finish(run);
    };
    if (!permitted) {
        overlayThenFinish();
        return;
    }
    captureOwnWindows(run, [run, overlayThenFinish] {
        dockPaletteAtEachEdge(run, [run, overlayThenFinish] { captureChecks(run, overlayThenFinish); });
    });
}

} // namespace SelfTest
