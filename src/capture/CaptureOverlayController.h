#pragma once

#include "capture/FrozenScreens.h"
#include "capture/OverlayMode.h"
#include "capture/OverlayOutcome.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

class OverlayView;
class OverlayWindow;

// One run of the selection overlay: a panel over every frozen display, ended exactly once with
// an outcome handed to the completion. The creator keeps the controller alive while it is up
// and should release it with deleteLater(): the completion runs inside a view's event handler.
class CaptureOverlayController : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(const OverlayOutcome &)>;

    CaptureOverlayController(OverlayMode mode, FrozenScreens frozen, Completion completion,
                             QObject *parent = nullptr);
    // Finishing is the way out; a controller dropped while up still gives back the input and
    // the cursor, and takes its panels away, but calls no completion.
    ~CaptureOverlayController() override;

    OverlayMode mode() const { return m_mode; }
    void setMode(OverlayMode mode) { m_mode = mode; }
    const FrozenScreens &frozen() const { return m_frozen; }
    const QList<OverlayWindow *> &windows() const { return m_windows; }
    bool isFinished() const { return m_finished; }

    // The overlay on screen now, if any.
    static CaptureOverlayController *running();

    // Covers every frozen display. A second overlay never starts while one is up, and one whose
    // displays have changed since the freeze cannot show them: either ends at once, cancelled.
    void show();
    void refreshAll();
    // Space: area <-> window; text and colour mode stay as they are.
    void toggleWindowMode();
    // The first call ends the run; every later one is ignored.
    void finish(const OverlayOutcome &outcome);
    // The front-most candidate whose frame holds a point in global coordinates.
    std::optional<WindowCandidate> window(const QPointF &globalPoint) const;
    // Self-test hook: places a drag (view coordinates) and the pointer on every view.
    void debugSimulate(const std::optional<QRectF> &selection, const QPointF &mouse);

    // The pointer is over `view` now: the other views forget it.
    void pointerEntered(const OverlayView *view);

private:
    void watchDisplays();

    OverlayMode m_mode;
    FrozenScreens m_frozen;
    QList<OverlayWindow *> m_windows;
    Completion m_completion;
    bool m_finished = false;
    bool m_shown = false;
};
