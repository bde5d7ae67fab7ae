/*
 * Shows an image in a frameless window of its own and handles moving, resizing, fading and closing
 * it. show() works out the frame, creates the pin and lists it; dismiss() takes it off the list
 * and deletes it later. A left press is only remembered; once the pointer has gone far enough it
 * becomes a drag, which computes each frame from the frame at its start. Whatever changes the
 * size, resizeEvent restores the image's proportions and, without a compositor, cuts the corners
 * again. The arithmetic sits in static functions that touch no window.
 */
#include "editor_window/PinnedImage.h"

#include "editor_window/CopyImage.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/InputGaps.h"
#include "platform/x11/WorkspaceHints.h"
#include "services/HUD.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr qreal cornerRadius = 10;
constexpr qreal largestShare = 0.6;
constexpr qreal faintestOpacity = 0.25;
// The shorter side of a pin the user shrinks by hand.
constexpr int smallestSide = 32;
// Opacity per notch of the wheel (120 in Qt's units): sixteen notches take an opaque pin to
// the faintest.
constexpr qreal opacityPerNotch = 0.05;

QList<PinnedImage *> &pins()
{
    static QList<PinnedImage *> open;
    return open;
}

QScreen *screenFor(QWidget *near)
{
    // The screen of the given widget comes first, then the one under the mouse, then the primary
    // one. The result can still be null, and show() then opens nothing.
    if (near && near->screen())
        return near->screen();
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

QPainterPath roundedShape(const QRectF &rect)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    return shape;
}

} // namespace

void PinnedImage::show(const QImage &image, qreal pixelScale, QWidget *near)
{
    QScreen *screen = screenFor(near);
    if (!screen || image.isNull())
        return;
    const QRect visible = screen->availableGeometry();
    QRect frame(QPoint(), pinSize(image.size(), pixelScale, visible.size()).toSize());
    frame.moveCenter(visible.center());

    auto *pin = new PinnedImage(image, frame, Compositor::isActive());
    pin->setScreen(screen);
    // Forces the native window into being; before that, windowHandle() would be null in the next
    // call.
    pin->winId();
    WorkspaceHints::showOnAllWorkspaces(pin->windowHandle());
    // Qualified because the static show() of this class hides the one inherited from QWidget.
    pin->QWidget::show();
    WorkspaceHints::showOnAllWorkspaces(pin->windowHandle());
    pin->raise();
    pin->activateWindow();
    pins().append(pin);
    HUD::show(QStringLiteral("Fijada en pantalla · doble clic para cerrar"), QStringLiteral("pin.fill"));
}

QList<PinnedImage *> PinnedImage::openPins() { return pins(); }

// The image must not be null, since the aspect divides by its height; show() has turned null
// images away. Whether the pin is translucent is settled here for its whole life.
PinnedImage::PinnedImage(const QImage &image, const QRect &frame, bool translucent)
    : m_image(image)
    , m_aspect(qreal(image.width()) / image.height())
    , m_translucent(translucent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setWindowTitle(QStringLiteral("Vantrope"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(frame);
}

QSizeF PinnedImage::pinSize(QSize imagePixels, qreal pixelScale, QSizeF visible)
{
    const qreal scale = pixelScale > 0 ? pixelScale : 1;
    const qreal w = imagePixels.width() / scale;
    const qreal h = imagePixels.height() / scale;
    // An image of 3000 x 2000 pixels at scale 2 is 1500 x 1000 points. On a free area of 1920 x
    // 1040 the limits are 1152 / 1500 = 0.768 and 624 / 1000 = 0.624, so the pin becomes 936 x
    // 624. The 1 keeps a small image from being enlarged.
    const qreal s = std::min({qreal(1), largestShare * visible.width() / w, largestShare * visible.height() / h});
    return {w * s, h * s};
}

qreal PinnedImage::nextOpacity(qreal opacity, int delta)
{
    // One notch down (-120) takes 0.5 to 0.45; a finer device that sends -30 takes off 0.0125.
    return std::clamp(opacity + delta / 120.0 * opacityPerNotch, faintestOpacity, qreal(1));
}

qreal PinnedImage::copyScale(int pixelWidth, qreal viewWidth)
{
    // An image 3000 pixels wide shown at 936 points gives about 3.2; a pin stretched beyond its
    // pixels gives 1. The inner limit avoids dividing by a width of 0.
    return std::max(qreal(1), pixelWidth / std::max(viewWidth, qreal(1)));
}

void PinnedImage::dismiss()
{
    hide();
    // Off the list at once, though the object lives until the event loop deletes it, so openPins()
    // does not return a dismissed pin.
    pins().removeAll(this);
    deleteLater();
}

void PinnedImage::copyImage()
{
    copyImageAndTell(m_image, copyScale(m_image.width(), width()), QStringLiteral("Copiado al portapapeles"),
                     QStringLiteral("doc.on.clipboard"));
}

void PinnedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(roundedShape(rect()));
    painter.drawImage(QRectF(rect()), m_image);
}

QSize PinnedImage::proportionalSize(QSize size, qreal aspect)
{
    const int width = int(std::lround(size.height() * aspect));
    const int height = int(std::lround(size.width() / aspect));
    // With an aspect of 1.5, 300 x 300 becomes 300 x 200 and 600 x 300 becomes 450 x 300, while
    // 100 x 67 is kept because 100 / 1.5 rounds to 67. A corrected size passes this test too, so
    // resizeEvent corrects once and does not loop.
    if (width == size.width() || height == size.height())
        return size;
    return height > size.height() ? QSize(width, size.height()) : QSize(size.width(), height);
}

void PinnedImage::resizeEvent(QResizeEvent *)
{
    // Keep the image's proportions whatever resized the window.
    const QSize kept = proportionalSize(size(), m_aspect);
    if (kept != size()) {
        // This brings another resize event with the corrected size, and that one cuts the corners.
        resize(kept);
        return;
    }
    if (!m_translucent)
        cutCorners();
}

void PinnedImage::cutCorners()
{
    const QRegion shape(roundedShape(rect()).toFillPolygon().toPolygon());
    setMask(shape);
    // X passes a press outside the window's shape to the window below, also in the corners
    // where the user grabs the pin to resize it.
    if (!m_cornerInput && windowHandle())
        m_cornerInput = new InputGaps(windowHandle());
    // The gaps are what the mask leaves out of the full rectangle: the four corners.
    if (m_cornerInput)
        m_cornerInput->setGaps(QRegion(rect()).subtracted(shape));
}

void PinnedImage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinnedImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Nothing moves before the pointer does, so a double click reaches the pin whole. The pin
    // moves and resizes itself: a window manager asked to do it may keep the pointer and the
    // keys for itself.
    m_press = event->position().toPoint();
    // Kept in screen coordinates, because the window moves during the drag and positions relative
    // to it would shift along.
    m_pressGlobal = event->globalPosition().toPoint();
    m_drag.reset();
}

void PinnedImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The whole way since the press, applied to the frame at the start, so rounding and the
    // minimum size do not add up from one event to the next.
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    if (!m_drag) {
        if (!m_press || (event->position().toPoint() - *m_press).manhattanLength() < QApplication::startDragDistance())
            return;
        // The edges come from where the button went down, not from where the pointer is by now,
        // and stay fixed for this drag.
        m_drag = Drag{geometry(), edgesAt(*std::exchange(m_press, std::nullopt))};
    }
    if (m_drag->edges)
        setGeometry(resizedFrame(m_drag->start, m_drag->edges, delta, m_aspect));
    else
        move(m_drag->start.topLeft() + delta);
}

Qt::Edges PinnedImage::edgesAt(QPoint at) const
{
    // On a pin 300 wide, x from 0 to 7 grips the left edge and 292 to 299 the right. A corner sets
    // two edges.
    constexpr int grip = 8;
    Qt::Edges edges;
    if (at.x() < grip)
        edges |= Qt::LeftEdge;
    if (at.x() >= width() - grip)
        edges |= Qt::RightEdge;
    if (at.y() < grip)
        edges |= Qt::TopEdge;
    if (at.y() >= height() - grip)
        edges |= Qt::BottomEdge;
    return edges;
}

QRect PinnedImage::resizedFrame(const QRect &start, Qt::Edges edges, QPoint delta, qreal aspect)
{
    // The width leads and the height follows from it. From 300 x 200 at 1.5, the right edge
    // dragged by 30 gives 330 x 220, and so does the bottom edge dragged by 20. At a corner the
    // horizontal movement alone counts.
    int width = start.width();
    if (edges & Qt::RightEdge)
        width += delta.x();
    else if (edges & Qt::LeftEdge)
        width -= delta.x();
    else
        width = int(std::lround((start.height() + (edges & Qt::BottomEdge ? delta.y() : -delta.y())) * aspect));
    // Keeps the shorter side at 32: an aspect of 1.5 allows 48 x 32 at least, an aspect of 0.5
    // allows 32 x 64.
    width = std::max(width, int(std::ceil(smallestSide * std::max(aspect, qreal(1)))));
    QRect frame(start.topLeft(), QSize(width, int(std::lround(width / aspect))));
    // The frame has grown from its top left corner; shifting it back puts the side opposite the
    // dragged one where it was.
    if (edges & Qt::LeftEdge)
        frame.moveRight(start.right());
    if (edges & Qt::TopEdge)
        frame.moveBottom(start.bottom());
    return frame;
}

void PinnedImage::mouseReleaseEvent(QMouseEvent *)
{
    // The button is not checked: any release ends the drag, and moving on with the left button
    // held does nothing until the next press.
    m_press.reset();
    m_drag.reset();
}

void PinnedImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dismiss();
}

void PinnedImage::wheelEvent(QWheelEvent *event)
{
    // A purely horizontal scroll has a y of 0 and leaves the opacity as it is.
    m_opacity = nextOpacity(m_opacity, event->angleDelta().y());
    setWindowOpacity(m_opacity);
}

void PinnedImage::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    QAction *copy = menu.addAction(QStringLiteral("Copiar"));
    QAction *close = menu.addAction(QStringLiteral("Cerrar"));
    // Acted on once the menu's own event loop is over, so a closed pin is deleted from the
    // main loop and never while this handler runs.
    QAction *chosen = menu.exec(event->globalPos());
    // exec() returns null when the menu is left without a choice, which matches neither action.
    if (chosen == copy)
        copyImage();
    else if (chosen == close)
        dismiss();
}
