#pragma once

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QAbstractButton;
class ThumbAction;
class ThumbnailController;

// What the thumbnail panel shows: the capture fitted into its box with rounded corners, a
// shadow and a thin white rim; a close button at the top right and a glass bar of three actions
// at the bottom (annotate, copy, save or show the file). A click on the image annotates it, a
// drag from the image hands it to another program, a drag from the transparent margin moves
// the panel.
class ThumbnailView : public QWidget {
    Q_OBJECT

public:
    // `saved`: the capture already has a file, so the third action shows it. `translucent`: a
    // compositor blends the margin and the shadow; without one the panel is cut to the box.
    ThumbnailView(ThumbnailController *controller, const QImage &image, bool saved, bool translucent,
                  QWidget *parent = nullptr);

    // The image box, in this widget's coordinates, and its rounded outline.
    QRectF imageFrame() const { return m_frame; }
    QPainterPath imageShape() const;
    QAbstractButton *closeButton() const { return m_close; }
    const QList<ThumbAction *> &actions() const { return m_actions; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeControls();
    QRectF barFrame() const;
    void paintImage(QPainter &painter) const;

    QPointer<ThumbnailController> m_controller;
    QImage m_image;        // already scaled to the box at the screen's pixel ratio
    QRectF m_frame;
    bool m_translucent;
    QAbstractButton *m_close = nullptr;
    QList<ThumbAction *> m_actions;
    std::optional<QPoint> m_pressOnImage;
};
