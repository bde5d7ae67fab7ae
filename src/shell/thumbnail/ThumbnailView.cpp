/*
 * Fits a capture into a rounded box, paints it with its shadow and glass bar, and turns mouse
 * input and button clicks into calls on the controller. The constructor works in a fixed order:
 * box, frame, widget size and scaled image, then the buttons, then their positions, which depend
 * on the frame and on how many actions exist. Painting only reads what was set up there. Press,
 * move and release share m_pressOnImage, which tells a click from a drag. The controller is held
 * by a QPointer and checked before each call, so the view can outlive it.
 */
#include "shell/thumbnail/ThumbnailView.h"

#include "document/Shadow.h"
#include "services/Glass.h"
#include "shell/thumbnail/ThumbAction.h"
#include "shell/thumbnail/ThumbnailController.h"
#include "shell/thumbnail/ThumbnailGeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>

namespace {

constexpr qreal cornerRadius = 14;
constexpr int closeSide = 20;
constexpr int closeInset = 6;
constexpr qreal crossSide = 7;
constexpr int barSpacing = 2;
constexpr int barPadding = 4;
constexpr int barAboveBottom = 8;

// The round close button: a white cross on a dark disc.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget *parent) : QAbstractButton(parent)
    {
        setToolTip(QStringLiteral("Cerrar"));
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(closeSide, closeSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(QRectF(rect()));
        // The cross as the symbol font draws it at this size: two bold strokes with round ends.
        const QRectF cross(QPointF(), QSizeF(crossSide, crossSide));
        // Centres the cross on the disc: (10, 10) minus the cross's own centre (3.5, 3.5) shifts
        // it by 6.5, so its strokes run from 6.5 to 13.5 on both axes.
        const QRectF placed = cross.translated(QPointF(closeSide, closeSide) / 2 - cross.center());
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(placed.topLeft(), placed.bottomRight());
        painter.drawLine(placed.topRight(), placed.bottomLeft());
    }
};

// The capture scaled once, smoothly, to the size it is shown at; painting then copies pixels.
QImage fitted(const QImage &image, const QSizeF &box, qreal ratio)
{
    if (image.isNull())
        return {};
    // The size is worked out in logical pixels and then multiplied by the ratio: a square image in
    // a 120 x 60 box becomes 60 x 60, which at ratio 2 is 120 x 120 real pixels.
    const QSize target = (QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio) * ratio).toSize();
    // A very long, thin image can round to a side of 0, and scaling to that would give a null
    // image, so each side is kept at 1 or more. The aspect ratio was already settled above.
    QImage scaled = image.scaled(target.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Makes the image report its logical size, which paintImage() uses to centre it.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

ThumbnailView::ThumbnailView(ThumbnailController *controller, const QImage &image, bool saved, bool translucent,
                             QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_translucent(translucent)
{
    const QSizeF box = ThumbnailGeometry::imageBox(image.size());
    m_frame = QRectF(QPointF(ThumbnailGeometry::margin, ThumbnailGeometry::margin), box);
    setFixedSize(ThumbnailGeometry::panelSize(box));
    // The parent's screen decides the ratio when there is one; otherwise the widget's own ratio
    // does.
    const qreal ratio = parent && parent->screen() ? parent->screen()->devicePixelRatio() : devicePixelRatioF();
    m_image = fitted(image, box, ratio);
    setToolTip(QStringLiteral("Clic para anotar · Arrastra para soltar en otra app"));

    m_close = new CloseButton(this);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->close(true);
    });

    struct Item {
        QString symbol;
        QString title;
        void (ThumbnailController::*action)();
    };
    // Both forms of the third entry call save(); `saved` changes only the symbol and the title
    // here.
    const Item items[] = {
        {QStringLiteral("pencil.tip"), QStringLiteral("Anotar"), &ThumbnailController::edit},
        {QStringLiteral("doc.on.doc"), QStringLiteral("Copiar"), &ThumbnailController::copy},
        {saved ? QStringLiteral("folder") : QStringLiteral("square.and.arrow.down"),
         saved ? QStringLiteral("Mostrar") : QStringLiteral("Guardar"), &ThumbnailController::save},
    };
    for (const Item &item : items) {
        auto *button = new ThumbAction(item.symbol, item.title, this);
        // The action pointer is copied into the lambda because `items` is gone once the
        // constructor returns.
        connect(button, &QAbstractButton::clicked, this, [this, action = item.action] {
            if (m_controller)
                (m_controller.data()->*action)();
        });
        m_actions.append(button);
    }
    // Has to come after the loop, since barFrame() takes its width from the number of actions.
    placeControls();
}

QPainterPath ThumbnailView::imageShape() const
{
    QPainterPath path;
    path.addRoundedRect(m_frame, cornerRadius, cornerRadius);
    return path;
}

QRectF ThumbnailView::barFrame() const
{
    // With three actions this is three widths plus 2 gaps of 2 and 2 paddings of 4, so 12 more
    // than the buttons alone.
    const qreal width = m_actions.size() * ThumbAction::size.width() + (m_actions.size() - 1) * barSpacing
        + 2 * barPadding;
    const qreal height = ThumbAction::size.height() + 2 * barPadding;
    return {m_frame.center().x() - width / 2, m_frame.bottom() - barAboveBottom - height, width, height};
}

void ThumbnailView::placeControls()
{
    // For a box 240 wide starting at 16, the right edge is 256, which puts the button's corner at
    // (230, 22).
    const QPointF closeCorner(m_frame.right() - closeInset - closeSide, m_frame.top() + closeInset);
    m_close->move(closeCorner.toPoint());
    const QRectF bar = barFrame();
    qreal x = bar.left() + barPadding;
    for (ThumbAction *action : std::as_const(m_actions)) {
        action->move(QPointF(x, bar.top() + barPadding).toPoint());
        x += ThumbAction::size.width() + barSpacing;
    }
}

void ThumbnailView::paintImage(QPainter &painter) const
{
    const QPainterPath box = imageShape();
    painter.save();
    painter.setClipPath(box);
    const QSizeF shown = m_image.deviceIndependentSize();
    // The box has minimum sides, so the image may be narrower or lower than it; it is centred and
    // the rest of the box is left unpainted here.
    painter.drawImage(QPointF(m_frame.center().x() - shown.width() / 2, m_frame.center().y() - shown.height() / 2),
                      m_image);
    // The clip is lifted before the rim is drawn: the stroke is centred on the outline, and its
    // outer half would otherwise be cut away.
    painter.restore();
    painter.strokePath(box, QPen(QColor(255, 255, 255, 89), 1));
}

void ThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_translucent) {
        const qreal scale = devicePixelRatioF();
        // Offset and radius are multiplied by the pixel ratio; at ratio 2 they are 12 and 28.
        const Shadow shadow{QColor(0, 0, 0, 77), QPointF(0, 6 * scale), 14 * scale};
        shadow.draw(painter, rect(), [this](QPainter &p) { paintImage(p); });
    } else {
        // Cut to the box: what the rounded corners leave is black rather than undefined.
        painter.fillRect(rect(), Qt::black);
        paintImage(painter);
    }
    // Drawn after the image so it lies on top; the buttons are child widgets and are painted later
    // still, over the bar.
    glassCapsule(painter, barFrame());
}

void ThumbnailView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_frame.contains(event->position())) {
        m_pressOnImage = event->position().toPoint();
        return;
    }
    // A press outside the box lets the window system move the panel, so no position is remembered.
    if (QWindow *handle = window()->windowHandle())
        handle->startSystemMove();
}

void ThumbnailView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressOnImage || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance is the sum of both axes: with a limit of 10, moving 6 across and 4 down is
    // enough to start the drag.
    if ((event->position().toPoint() - *m_pressOnImage).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag begins, so later moves do not start a second one and the release
    // does not count as a click.
    m_pressOnImage.reset();
    if (m_controller)
        m_controller->drag(this, m_image);
}

void ThumbnailView::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before the reset below, which would erase the press it depends on. Letting go
    // outside the box cancels the click.
    const bool click = m_pressOnImage && event->button() == Qt::LeftButton && m_frame.contains(event->position());
    m_pressOnImage.reset();
    if (click && m_controller)
        m_controller->edit();
}
