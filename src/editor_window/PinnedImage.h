#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <optional>

class InputGaps;

// A finished capture floating on the screen: a frameless window above the others on every
// workspace, with the image drawn with rounded corners. Drag it to move it, scroll to make it
// more or less transparent; a double click, Escape or "Cerrar" in its menu closes it, and
// "Copiar" copies the image. Any number can be open; each lives until the user closes it,
// whatever happens to the editor that made it.
class PinnedImage : public QWidget {
    Q_OBJECT

public:
    // Opens a pin of the image, centred on the usable area of the screen of `near` (or of the
    // screen under the mouse), and says so in a toast.
    static void show(const QImage &image, qreal pixelScale, QWidget *near = nullptr);
    // The pins on screen, oldest first.
    static QList<PinnedImage *> openPins();

    // The pin's size: the image's size in points, shrunk to 60 % of the usable area at most.
    static QSizeF pinSize(QSize imagePixels, qreal pixelScale, QSizeF visible);
    // The opacity after a scroll of `delta` in Qt's wheel units: up is more opaque.
    static qreal nextOpacity(qreal opacity, int delta);
    // The size nearest to `size` inside it with the image's proportions of `aspect`; a size that
    // only rounding keeps from them is kept.
    static QSize proportionalSize(QSize size, qreal aspect);
    // The pixel scale a copy records: the pixels per point at which the pin is shown now.
    static qreal copyScale(int pixelWidth, qreal viewWidth);
    // The frame after the pointer has dragged the `edges` of `start` by `delta`: the image's
    // proportions of `aspect` kept, the opposite side in place, the shorter side 32 at least.
    static QRect resizedFrame(const QRect &start, Qt::Edges edges, QPoint delta, qreal aspect);

    const QImage &image() const { return m_image; }
    // The opacity the wheel has set. It is kept here, since the window reads its own back
    // rounded to 8 bits and steps taken from that would drift.
    qreal opacity() const { return m_opacity; }
    // Closes this pin; it is deleted once its event handlers are done.
    void dismiss();
    void copyImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    PinnedImage(const QImage &image, const QRect &frame, bool translucent);
    // Cuts the rounded corners out of the window, for a screen that cannot blend them.
    void cutCorners();
    // The edges a drag from `at` resizes; none for a drag that moves the pin.
    Qt::Edges edgesAt(QPoint at) const;

    QImage m_image;
    qreal m_aspect;
    bool m_translucent;
    qreal m_opacity = 1;
    // Takes the presses in the cut corners; owned by the native window.
    QPointer<InputGaps> m_cornerInput;
    struct Drag {
        QRect start;
        Qt::Edges edges;
    };
    // Where the left button went down, until the pointer has moved far enough to drag.
    std::optional<QPoint> m_press;
    QPoint m_pressGlobal;
    // The frame when the drag began and the edges it resizes, while the user drags.
    std::optional<Drag> m_drag;
};
