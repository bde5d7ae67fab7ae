#pragma once

#include "capture/FrozenScreens.h"

#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <optional>

class CaptureOverlayController;

// The content of one overlay panel: shows its frozen display and turns pointer and keys into a
// selection for the controller. Points are view coordinates: logical pixels from the display's
// top-left corner.
class OverlayView : public QWidget {
    Q_OBJECT

public:
    OverlayView(const FrozenDisplay &display, CaptureOverlayController *controller);

    const FrozenDisplay &display() const { return m_display; }
    std::optional<QPointF> dragStart() const { return m_dragStart; }
    std::optional<QPointF> dragCurrent() const { return m_dragCurrent; }
    std::optional<QPointF> mouse() const { return m_mouse; }

    // Self-test hook: a drag from the selection's origin to its far corner (when given) and the
    // pointer at `mouse`, held there: the real pointer no longer moves it.
    void debugSimulate(const std::optional<QRectF> &selection, const QPointF &mouse);
    // The pointer has left this view (for another one, or the screen).
    void forgetPointer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mouseMoved(const QPointF &location);
    void mouseEntered(const QPointF &location);
    void mouseDown(const QPointF &location);
    void mouseDragged(const QPointF &location, bool shift);
    void mouseUp();

    QPointF toGlobal(const QPointF &point) const;
    std::optional<WindowCandidate> hoveredWindow() const;
    std::optional<QString> hexColor(const QPointF &point) const;
    void finishWithCrop(const QRectF &rect);
    void discardDrag();

    std::optional<QRectF> selection() const;
    QString sizeLabel(const QRectF &sel) const;
    QRegion pointerArea() const;
    void draw(QPainter &ctx) const;
    void drawLoupe(const QPointF &p, QPainter &ctx) const;

    FrozenDisplay m_display;
    QRect m_screenFrame;
    QPointer<CaptureOverlayController> m_controller;
    std::optional<QPointF> m_dragStart;
    std::optional<QPointF> m_dragCurrent;
    std::optional<QPointF> m_mouse;
    bool m_mouseSimulated = false;
};
