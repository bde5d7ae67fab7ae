/*
 * Shows a capture as a small sliding window and drives its life up to its own deletion. show()
 * builds the window and starts a timer whose tick() moves m_deadline on while the pointer is
 * inside, or calls close() once it has passed. Closing ends in finishClosing(), directly or when
 * the slide-out finishes, and that runs onClose. m_panel is null once closing has begun, while
 * m_window keeps the window alive for the slide-out and for a drag that still uses it. m_dragging
 * and m_closed settle whether finishClosing() or drag() schedules the deletion.
 */
#include "shell/ThumbnailController.h"

#include "editor_window/CopyImage.h"
#include "editor_window/Motion.h"
#include "platform/x11/Compositor.h"
#include "services/Exporter.h"
#include "services/HUD.h"
#include "services/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/ThumbnailGeometry.h"
#include "shell/ThumbnailPanel.h"
#include "shell/ThumbnailView.h"

#include <QCursor>
#include <QDrag>
#include <QEasingCurve>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QUrl>

using namespace std::chrono_literals;

namespace {

constexpr auto shownFor = 8s;
constexpr auto keptAfterHover = 4s;
// The deadline is compared only on a tick, so a thumbnail due at 8.0 s goes at the first tick
// after that, about half a second late at most.
constexpr int checkEveryMs = 500;
constexpr int slideInMs = 320;
constexpr int slideOutMs = 250;
constexpr int slideOutDistance = 40;

QScreen *screenUnderMouse()
{
    // screenAt() gives null when the pointer is on no screen, and primaryScreen() can be null too,
    // so callers must handle null.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Moves the window and, where a compositor can show it, fades it.
QAbstractAnimation *motion(QWidget *window, const QPoint &to, qreal opacity, int ms, const QEasingCurve &curve)
{
    auto *group = new QParallelAnimationGroup(window);
    const auto add = [&](const QByteArray &property, const QVariant &end) {
        // No start value is set, so each animation begins at the property's current value: a
        // slide-out that interrupts the slide-in carries on from where the window is.
        auto *animation = new QPropertyAnimation(window, property, group);
        animation->setEndValue(end);
        animation->setDuration(Motion::duration(ms));
        animation->setEasingCurve(curve);
        group->addAnimation(animation);
    };
    add("pos", to);
    if (window->testAttribute(Qt::WA_TranslucentBackground))
        add("windowOpacity", opacity);
    return group;
}

// Fast at first, settling softly into place.
QEasingCurve slideInCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.25, 1.0), QPointF(1, 1));
    return curve;
}

} // namespace

// m_clock must stay declared before m_deadline, whose first value comes from calling it. The
// capture is copied, but `viewer`, like `settings`, is held by reference and must outlive the
// controller.
ThumbnailController::ThumbnailController(const Settings &settings, const CaptureResult &shot,
                                         const std::optional<QString> &savedURL, FileViewer &viewer)
    : m_shot(shot)
    , m_savedURL(savedURL)
    , m_settings(settings)
    , m_viewer(viewer)
    , m_clock(std::chrono::steady_clock::now)
    , m_deadline(m_clock())
{
}

// Defined here because deleting m_window needs ThumbnailPanel as a complete type, and the header
// only declares it.
ThumbnailController::~ThumbnailController() = default;

void ThumbnailController::show()
{
    if (m_window)
        return;
    QScreen *screen = screenUnderMouse();
    const bool translucent = Compositor::isActive();
    m_window = std::make_unique<ThumbnailPanel>(translucent, screen);
    m_window->setView(new ThumbnailView(this, m_shot.image, m_savedURL.has_value(), translucent, m_window.get()));

    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
    const QRect resting = ThumbnailGeometry::restingFrame(area, m_window->size());
    m_window->move(ThumbnailGeometry::slideStart(resting));
    // Only with a compositor: an opacity of 0 that motion() does not animate back to 1 would leave
    // the window unseen.
    if (translucent)
        m_window->setWindowOpacity(0);
    m_window->show();
    m_motion = motion(m_window.get(), resting.topLeft(), 1, slideInMs, slideInCurve());
    m_motion->start(QAbstractAnimation::DeleteWhenStopped);

    m_panel = m_window.get();
    m_deadline = m_clock() + shownFor;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tick"));
    m_timer->setInterval(checkEveryMs);
    connect(m_timer, &QTimer::timeout, this, &ThumbnailController::tick);
    m_timer->start();
}

void ThumbnailController::tick()
{
    // A drag under way holds the thumbnail, wherever the pointer has gone.
    if (!m_panel || m_dragging)
        return;
    if (m_panel->geometry().contains(QCursor::pos())) {
        // This replaces the old deadline and does not add to it: a pointer last seen here at 10 s
        // gives 14 s.
        m_deadline = m_clock() + keptAfterHover;
        return;
    }
    if (m_clock() > m_deadline)
        close(true);
}

void ThumbnailController::close(bool animated)
{
    if (m_timer) {
        m_timer->stop();
        // tick() may be the caller, from inside the timer's own signal, so the timer is not
        // deleted on the spot.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (!m_panel)
        return;
    ThumbnailPanel *panel = m_panel;
    // Cleared before the slide-out, so that a second close() during it returns above.
    m_panel = nullptr;
    if (m_motion)
        m_motion->stop();
    if (!animated) {
        finishClosing();
        return;
    }
    m_motion = motion(panel, panel->pos() + QPoint(slideOutDistance, 0), 0, slideOutMs,
                      QEasingCurve(QEasingCurve::InOutQuad));
    // Connected before start(), so that an animation ending inside start() still reaches
    // finishClosing().
    connect(m_motion, &QAbstractAnimation::finished, this, &ThumbnailController::finishClosing);
    m_motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void ThumbnailController::finishClosing()
{
    m_motion = nullptr;
    m_window->hide();
    m_closed = true;
    if (onClose)
        onClose();
    // During a drag the window is still the drag's source; the drag ends the controller.
    if (!m_dragging)
        deleteLater();
}

void ThumbnailController::edit()
{
    // Closing only schedules the deletion, so m_shot is still there for the editor.
    close(false);
    if (const QPointer<AppDelegate> delegate = AppDelegate::shared())
        delegate->openEditor(m_shot);
}

void ThumbnailController::copy()
{
    copyImageAndTell(m_shot.image, m_shot.pixelScale, QStringLiteral("Copiado al portapapeles"),
                     QStringLiteral("doc.on.clipboard"));
    close(true);
}

// The automatically saved file, unless it has been moved or deleted since.
std::optional<QString> ThumbnailController::existingSavedFile() const
{
    if (m_savedURL && QFileInfo(*m_savedURL).isFile())
        return m_savedURL;
    return std::nullopt;
}

void ThumbnailController::save()
{
    std::optional<QString> file = existingSavedFile();
    if (!file) {
        QString error;
        file = Exporter::quickSave(m_settings.saveFolder(), m_shot.image, m_shot.pixelScale, m_shot.suggestedName, &error);
        if (!file) {
            HUD::show(QStringLiteral("No se pudo guardar: ") + error, QStringLiteral("xmark.octagon"));
            close(true);
            return;
        }
    }
    m_savedURL = file;
    m_viewer.reveal(*file);
    close(true);
}

std::optional<QString> ThumbnailController::temporaryFile()
{
    // A file deleted since the last drag is written again.
    if (!m_temporaryFile || !QFileInfo(*m_temporaryFile).isFile())
        m_temporaryFile = Exporter::temporaryFile(m_shot.image, m_shot.pixelScale, m_shot.suggestedName);
    return m_temporaryFile;
}

QMimeData *ThumbnailController::dragProvider()
{
    auto *data = new QMimeData;
    std::optional<QString> file = existingSavedFile();
    if (!file)
        file = temporaryFile();
    if (!file)
        return data;
    QFile png(*file);
    if (!png.open(QIODevice::ReadOnly))
        return data;
    data->setUrls({QUrl::fromLocalFile(*file)});
    data->setData(QStringLiteral("image/png"), png.readAll());
    return data;
}

void ThumbnailController::drag(QWidget *source, const QImage &picture)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(dragProvider());
    drag->setPixmap(QPixmap::fromImage(picture));
    // The hot spot is in device-independent pixels: a 400×300 picture with a pixel ratio of 2
    // measures 200×150, which puts the pointer at (100, 75).
    drag->setHotSpot(QPoint(int(picture.deviceIndependentSize().width() / 2),
                            int(picture.deviceIndependentSize().height() / 2)));
    m_dragging = true;
    // exec() runs an event loop of its own, so ticks and even a close() can come before it
    // returns; m_dragging keeps finishClosing() from scheduling a deletion that could happen while
    // this method is still running.
    drag->exec(Qt::CopyAction);
    m_dragging = false;
    // If a slide-out is still under way, m_closed is false and finishClosing() schedules the
    // deletion itself.
    if (m_closed)
        deleteLater();
}
