/*
 * Builds the palette's children once and then keeps them in step with the editor model. Clicks on
 * tools only write to the model; its change signal is queued to sync, which brings back
 * visibility, edge, selection and tint. Grip events arrive through the event filter and place the
 * palette at a resting position plus a drag offset, until the release lets a callback choose the
 * edge. Fading and dragging share one LiftEffect, so starting a drag stops the fade, and hiding
 * ends the drag.
 */
#include "editor_window/palette/ToolPalette.h"

#include "document/Palette.h"
#include "editor_window/bar/InstrumentView.h"
#include "editor_window/LabelColor.h"
#include "editor_window/palette/LiftEffect.h"
#include "editor_window/Motion.h"
#include "editor_window/palette/PalettePositionMenu.h"
#include "editor_window/palette/PaletteRule.h"
#include "editor_window/palette/ToolButton.h"
#include "editor_window/palette/ToolSections.h"
#include "services/Glass.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr Tool instrumentTools[] = {Tool::pen, Tool::highlighter, Tool::eraser};
// The order here is the order on screen: left to right in a row palette, and row by row in the two
// columns of a column palette.
constexpr Tool shapeTools[] = {Tool::select, Tool::arrow, Tool::line,  Tool::rectangle, Tool::ellipse,
                               Tool::text,   Tool::step,  Tool::blur, Tool::crop};
constexpr int springBackMs = 350;
constexpr int transitionMs = 250;
// While dragged the palette grows by 3 % and casts a shadow; it comes and goes from 96 %.
constexpr qreal liftedScale = 1.03;
constexpr qreal liftedShadowOpacity = 0.25;
constexpr qreal transitionScale = 0.96;

// The handle by which the palette is dragged: three dots across its short side.
class Grip : public QWidget {
public:
    explicit Grip(QWidget *parent)
        : QWidget(parent)
    {
        setCursor(Qt::OpenHandCursor);
        setToolTip(QStringLiteral("Arrastra para mover la paleta (abajo, arriba o a los lados)"));
    }

    // Here too the flag is the palette's orientation: a column palette gets a grip 40 wide and 14
    // high, with its dots side by side.
    void setVertical(bool vertical)
    {
        m_vertical = vertical;
        setFixedSize(vertical ? QSize(40, 14) : QSize(14, 40));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(LabelColor::of(palette(), 0.35));
        constexpr qreal dot = 3.5;
        // Centres are 6.5 apart, which leaves gaps of 3; the three dots span 16.5 of the grip's 40
        // pixels.
        constexpr qreal step = dot + 3;
        const QPointF centre = QRectF(rect()).center();
        for (int i = -1; i <= 1; ++i) {
            const QPointF along = m_vertical ? QPointF(i * step, 0) : QPointF(0, i * step);
            painter.drawEllipse(centre + along, dot / 2, dot / 2);
        }
    }

private:
    bool m_vertical = false;
};

// The look part way through showing: `shown` 0 is faded out at 96 %, 1 is at rest.
void lookWhileShowing(LiftEffect &lift, qreal shown)
{
    // Half way, at 0.5, the scale is 0.96 + 0.04 * 0.5 = 0.98 and the opacity 0.5. The fade has no
    // shadow.
    lift.setLook(transitionScale + (1 - transitionScale) * shown, shown, 0);
}

// Controls on the dark glass: light text, dark buttons and fields.
QPalette glassPalette(QPalette palette)
{
    // Changes a copy, so the roles not named here keep the values of the palette passed in.
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Button, QColor(72, 72, 80));
    palette.setColor(QPalette::Base, QColor(44, 44, 50));
    palette.setColor(QPalette::Window, QColor(40, 40, 46));
    palette.setColor(QPalette::Highlight, Palette::brand());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

// The model must not be null here, as its edge is read at once; the handlers and sync test m_model
// before they use it.
ToolPalette::ToolPalette(EditorModel *model, std::function<void()> snapToMouse, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_snapToMouse(std::move(snapToMouse))
    , m_edge(model->paletteEdge())
{
    // Child widgets inherit these colours unless they set their own.
    setPalette(glassPalette(palette()));
    setFocusPolicy(Qt::NoFocus);

    auto *grip = new Grip(this);
    grip->setVertical(isVertical(m_edge));
    // The grip has no mouse handling of its own; its presses, moves and releases are dealt with in
    // eventFilter.
    grip->installEventFilter(this);
    m_grip = grip;

    m_tray = new QWidget(this);
    for (Tool tool : instrumentTools) {
        auto *instrument = new InstrumentView(tool, m_tray);
        instrument->setEdge(m_edge);
        connect(instrument, &InstrumentView::clicked, this, [this, tool] {
            // Only the model changes here. The button shows as selected once the change signal has
            // brought sync round.
            if (m_model)
                m_model->setTool(tool);
        });
        m_instruments.append(instrument);
    }
    m_rule = new PaletteRule(isVertical(m_edge), this);
    m_shapeTools = new QWidget(this);
    for (Tool tool : shapeTools) {
        auto *button = new ToolButton(tool, m_shapeTools);
        connect(button, &ToolButton::clicked, this, [this, tool] {
            if (m_model)
                m_model->setTool(tool);
        });
        m_shapes.append(button);
    }
    m_sections = new ToolSections(model, isVertical(m_edge), this);

    m_lift = new LiftEffect(cornerRadius, this);
    // The widget takes ownership of the effect, and setting another one would delete it.
    setGraphicsEffect(m_lift);
    m_transition = new QVariantAnimation(this);
    m_transition->setObjectName(QStringLiteral("paletteTransition"));
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { lookWhileShowing(*m_lift, value.toReal()); });
    connect(m_transition, &QVariantAnimation::finished, this, &ToolPalette::endTransition);

    // Needs all the children above. It is called here because sync lays out again only when the
    // model's edge differs from m_edge.
    layOut();
    // Set directly, so that the sync below finds nothing to change and the palette does not fade
    // in when it is built.
    m_shown = !model->toolbarHidden();
    setVisible(m_shown);
    // Queued, so sync runs from the event loop after the code that changed the model has returned.
    // Several changes may queue several calls; the later ones find the state up to date and do
    // little.
    connect(model, &EditorModel::changed, this, &ToolPalette::sync, Qt::QueuedConnection);
    sync();
}

// The same children in the layouts of the edge's orientation; only the layouts are made anew.
void ToolPalette::layOut()
{
    const bool vertical = isVertical(m_edge);
    const auto direction = vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;

    // A widget holds one layout and refuses a second, so the old one goes first. Deleting a layout
    // leaves its widgets alive, and on the first call there is none to delete.
    delete layout();
    auto *stack = new QBoxLayout(direction, this);
    // Ties the palette's size to the layout's size hint, so it resizes itself when the orientation
    // or a child's size changes.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    if (vertical)
        stack->setContentsMargins(10, 10, 10, 14);
    else
        stack->setContentsMargins(10, 4, 18, 4);
    stack->setSpacing(vertical ? 12 : 14);

    delete m_tray->layout();
    auto *tray = new QBoxLayout(direction, m_tray);
    tray->setContentsMargins(0, 0, 0, 0);
    tray->setSpacing(6);
    for (InstrumentView *instrument : std::as_const(m_instruments))
        tray->addWidget(instrument);

    delete m_shapeTools->layout();
    if (vertical) {
        auto *grid = new QGridLayout(m_shapeTools);
        grid->setContentsMargins(1, 0, 1, 0);
        grid->setSpacing(2);
        for (qsizetype i = 0; i < m_shapes.size(); ++i)
            grid->addWidget(m_shapes[i], int(i / 2), int(i % 2), Qt::AlignCenter);
        grid->setColumnMinimumWidth(0, 31);
        grid->setColumnMinimumWidth(1, 31);
    } else {
        auto *row = new QHBoxLayout(m_shapeTools);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        for (ToolButton *button : std::as_const(m_shapes))
            row->addWidget(button);
    }

    // The order along the palette, from the grip to the option sections.
    for (QWidget *child : {m_grip, m_tray, static_cast<QWidget *>(m_rule), m_shapeTools,
                           static_cast<QWidget *>(m_sections)})
        stack->addWidget(child, 0, Qt::AlignCenter);
}

// Safe to repeat: visibility and edge act only on a difference, while selection and tint are
// simply set again.
void ToolPalette::sync()
{
    if (!m_model)
        return;
    setShown(!m_model->toolbarHidden());
    if (m_model->paletteEdge() != m_edge) {
        m_edge = m_model->paletteEdge();
        const bool vertical = isVertical(m_edge);
        // The children take their new orientation and sizes before the layouts that arrange them
        // are rebuilt.
        static_cast<Grip *>(m_grip)->setVertical(vertical);
        for (InstrumentView *instrument : std::as_const(m_instruments))
            instrument->setEdge(m_edge);
        m_rule->setVertical(vertical);
        m_sections->setVertical(vertical);
        layOut();
    }
    const Tool tool = m_model->tool();
    for (InstrumentView *instrument : std::as_const(m_instruments)) {
        instrument->setSelected(instrument->tool() == tool);
        instrument->setTint(m_model->color());
    }
    for (ToolButton *button : std::as_const(m_shapes))
        button->setSelected(button->tool() == tool);
}

// The palette fades in from 96 % as it is shown and out to 96 % as it is hidden; hiding ends a
// drag under way, without docking.
void ToolPalette::setShown(bool shown)
{
    // Sync calls this on every model change, so without the guard each change would restart the
    // fade.
    if (shown == m_shown)
        return;
    // Stored before the animation starts, because endTransition reads it to decide whether the
    // palette stays visible.
    m_shown = shown;
    // Ending the drag resets the look, so it has to come before the fade sets its own.
    if (!shown && isDragging())
        cancelDrag();
    const int duration = Motion::duration(transitionMs);
    // Nobody sees a transition in a window that is not shown.
    if (duration == 0 || !window()->isVisible()) {
        m_transition->stop();
        setVisible(shown);
        return;
    }
    // A fade that is turned round goes on from where it stands: hidden again at 0.6, the palette
    // fades from 0.6 to 0 and does not jump to 1 first.
    const qreal from = m_transition->state() == QAbstractAnimation::Running ? m_transition->currentValue().toReal()
                                                                             : (shown ? 0.0 : 1.0);
    m_transition->stop();
    m_transition->setDuration(duration);
    m_transition->setStartValue(from);
    m_transition->setEndValue(shown ? 1.0 : 0.0);
    // Applied before show(), so the palette does not appear for a moment at full opacity. It also
    // stays visible while it fades out; endTransition hides it.
    lookWhileShowing(*m_lift, from);
    show();
    m_transition->start();
}

void ToolPalette::endTransition()
{
    setVisible(m_shown);
    // Back at rest, the effect draws the widget directly again instead of through a picture.
    m_lift->setLook(1, 1, 0);
}

void ToolPalette::paintEvent(QPaintEvent *)
{
    // At rest the palette casts no shadow: what the glass's own shadow would show beyond the
    // shape, cut off square at the widget's edge, is clipped away.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(shape);
    glassRounded(painter, QRectF(rect()), cornerRadius);
}

void ToolPalette::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_model)
        return;
    PalettePositionMenu menu(m_model, this);
    menu.exec(event->globalPos());
}

// Turns the grip's mouse events into drag steps. They are consumed whichever button is used, but
// only the left one starts or ends a drag. Positions are global because the grip moves along with
// the palette, so its local coordinates would shift under the pointer.
bool ToolPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grip)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            gripPressed(press->globalPosition());
        return true;
    }
    case QEvent::MouseMove:
        gripMoved(static_cast<QMouseEvent *>(event)->globalPosition());
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            gripReleased();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ToolPalette::gripPressed(QPointF global)
{
    // A press only notes where the pointer and the palette are; the drag begins once the pointer
    // has gone far enough.
    m_dragStart = global;
    m_restPosition = pos();
    m_dragging = false;
}

void ToolPalette::gripMoved(QPointF global)
{
    // Without a left press there is no starting point, and moves are ignored.
    if (!m_dragStart)
        return;
    const QPointF moved = global - *m_dragStart;
    // The straight distance counts: 3 across and 4 down make 5. Once the drag is under way the
    // test is skipped, so coming back near the start does not end it.
    if (!m_dragging && std::hypot(moved.x(), moved.y()) < dragThreshold)
        return;
    if (!m_dragging) {
        m_dragging = true;
        m_grip->setCursor(Qt::ClosedHandCursor);
        // A running fade would overwrite the lifted look at its next step.
        m_transition->stop();
        m_lift->setLook(liftedScale, 1, liftedShadowOpacity);
        // Keeps the dragged palette above its sibling widgets.
        raise();
    }
    // Measured from the press rather than from the last move, so rounding to whole pixels does not
    // add up.
    m_dragOffset = moved.toPoint();
    followDrag();
}

void ToolPalette::followDrag()
{
    move(m_restPosition + m_dragOffset);
}

// The window may place its views again at any time (a hover readout that changes width is
// enough); while a drag is under way, its place is the new resting place and the palette stays
// under the pointer.
void ToolPalette::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // With a resting place of (100, 500) and an offset of (20, -30) the palette is at (120, 470).
    // If the window puts it at (110, 500), that becomes the resting place and the palette goes to
    // (130, 470). That move comes back here, finds the position as expected and stops.
    if (m_dragging && pos() != m_restPosition + m_dragOffset) {
        m_restPosition = pos();
        followDrag();
    }
}

// Clears the drag state and the look but leaves the palette where it is; the callers decide where
// it goes, using the resting position that is kept.
void ToolPalette::endDrag()
{
    m_dragStart.reset();
    m_dragging = false;
    m_grip->setCursor(Qt::OpenHandCursor);
    m_lift->setLook(1, 1, 0);
}

// Hidden in the middle of a drag (Tab), the grip never gets the release: the drag ends without
// docking, and the palette comes back at rest.
void ToolPalette::cancelDrag()
{
    // Must come before the move: while m_dragging is set, moveEvent would take the resting
    // position for a new placement by the window and add the offset again.
    endDrag();
    move(m_restPosition);
}

void ToolPalette::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Catches hiding that does not go through setShown, such as a parent being hidden.
    if (isDragging())
        cancelDrag();
}

// The window docks the palette where the mouse is; when that is the edge it had, the palette
// springs back to its place.
void ToolPalette::gripReleased()
{
    // Read before endDrag clears the state. A press and release without a drag docks nothing.
    const bool dragged = isDragging();
    endDrag();
    if (!dragged)
        return;
    // Read before the callback, which may change the model's edge.
    const PaletteEdge before = m_model ? m_model->paletteEdge() : m_edge;
    if (m_snapToMouse)
        m_snapToMouse();
    // On a new edge there is no way back to animate: the queued sync turns the palette and lays it
    // out again.
    if (m_model && m_model->paletteEdge() != before)
        return;
    const int duration = Motion::duration(springBackMs);
    if (duration == 0) {
        move(m_restPosition);
        return;
    }
    // With no start value the animation sets out from where the palette was dropped. The drag has
    // already ended, so moveEvent lets its steps pass.
    auto *back = new QPropertyAnimation(this, "pos", this);
    back->setDuration(duration);
    // Overshoots the resting place a little before settling on it, which gives the spring.
    back->setEasingCurve(QEasingCurve::OutBack);
    back->setEndValue(m_restPosition);
    back->start(QAbstractAnimation::DeleteWhenStopped);
}
