#include "editor/CanvasView.h"

#include <QMouseEvent>

namespace {

// Drag events between the press and the release.
constexpr int dragSteps = 8;

} // namespace

// The events go straight to the handlers, past the event queue and its click counting, so the
// press is always a single click.
void CanvasView::debugDrag(QPointF from, QPointF to)
{
    if (!isVisible())
        return;
    // The geometry is read again for every event.
    const auto eventAt = [this](QEvent::Type type, QPointF image, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = viewPoint(image);
        return QMouseEvent(type, local, mapToGlobal(local), button, buttons, Qt::NoModifier);
    };

    QMouseEvent down = eventAt(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mousePressEvent(&down);
    for (int i = 1; i <= dragSteps; ++i) {
        const QPointF at = i == dragSteps ? to : from + (to - from) * (qreal(i) / dragSteps);
        QMouseEvent move = eventAt(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        mouseMoveEvent(&move);
    }
    QMouseEvent up = eventAt(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    mouseReleaseEvent(&up);
}
