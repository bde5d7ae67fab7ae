#include "editor/CanvasView.h"

#include "capture/PixelSampler.h"
#include "document/Color.h"
#include "document/Draw.h"
#include "document/Renderer.h"
#include "editor/CanvasGesture.h"
#include "editor/CanvasTextSession.h"
#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The least room the composition is fitted into, however small the view.
constexpr qreal minimumAvailable = 10;

} // namespace

CanvasView::CanvasView(EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_hover(new HoverInfo(this))
    , m_gesture(new CanvasGesture(model, this, this))
    , m_text(new CanvasTextSession(model, this, this))
    , m_frame(model->cache())
    , m_lastTool(model->tool())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    updateCursor();
    connect(m_gesture, &CanvasGesture::newTextRequested, m_text, &CanvasTextSession::beginNew);
    connect(m_gesture, &CanvasGesture::textEditRequested, m_text, &CanvasTextSession::editExisting);
    // The model announces every assignment; the redraw and the rest wait for the event loop,
    // so a burst of assignments costs one frame.
    connect(m_model, &EditorModel::changed, this, &CanvasView::modelChanged, Qt::QueuedConnection);
}

CanvasView::~CanvasView() = default;

// The composition moves: so does the text being typed over it.
void CanvasView::setInsets(const QMarginsF &insets)
{
    m_insets = insets;
    update();
    m_text->layoutField();
}

QSizeF CanvasView::compositionSize() const
{
    return Renderer::compositionSize(m_model->doc(), m_model->beautify());
}

QRectF CanvasView::imageRect() const
{
    return Renderer::imageRect(m_model->doc(), m_model->beautify());
}

qreal CanvasView::viewScale() const
{
    const QSizeF comp = compositionSize();
    const qreal availableWidth = std::max(width() - m_insets.left() - m_insets.right(), minimumAvailable);
    const qreal availableHeight = std::max(height() - m_insets.top() - m_insets.bottom(), minimumAvailable);
    return std::min({availableHeight / comp.height(), availableWidth / comp.width(),
                     1 / m_model->doc().pixelScale});
}

QPointF CanvasView::viewOrigin() const
{
    const QSizeF comp = compositionSize();
    const qreal scale = viewScale();
    const qreal availableWidth = width() - m_insets.left() - m_insets.right();
    const qreal availableHeight = height() - m_insets.top() - m_insets.bottom();
    return QPointF(std::round(m_insets.left() + (availableWidth - comp.width() * scale) * 0.5),
                   std::round((availableHeight - comp.height() * scale) * 0.5 + m_insets.top()));
}

QPointF CanvasView::imagePoint(QPointF viewPoint) const
{
    return (viewPoint - viewOrigin()) / viewScale() - imageRect().topLeft();
}

QPointF CanvasView::viewPoint(QPointF imagePoint) const
{
    return viewOrigin() + viewScale() * (imagePoint + imageRect().topLeft());
}

void CanvasView::commitText()
{
    m_text->commit();
}

void CanvasView::beginNewText(QPointF at)
{
    m_text->beginNew(at);
}

void CanvasView::editExistingText(const Annotation &annotation)
{
    m_text->editExisting(annotation);
}

void CanvasView::modelChanged()
{
    repaintChanges();
    updateCursor();
    // A new frame or image moves and scales the composition under the text being typed.
    m_text->layoutField();
    if (m_model->tool() != m_lastTool) {
        m_lastTool = m_model->tool();
        // Choosing another tool ends the typing.
        commitText();
    }
}

void CanvasView::updateCursor()
{
    switch (m_model->tool()) {
    case Tool::text:
        setCursor(Qt::IBeamCursor);
        break;
    case Tool::select:
        setCursor(Qt::ArrowCursor);
        break;
    default:
        setCursor(Qt::CrossCursor);
        break;
    }
}

Renderer::Overlay CanvasView::overlay() const
{
    Renderer::Overlay overlay;
    const std::optional<Annotation> preview = m_text->preview();
    const std::optional<Annotation> &draft = m_gesture->draft();
    if (draft)
        overlay.draft = draft;
    else
        overlay.draft = preview;
    // The bubble of a text being typed is drawn; its glyphs are the field's.
    if (preview)
        overlay.glyphlessID = preview->id;
    overlay.hiddenID = m_text->editingID();

    const Document &doc = m_model->doc();
    const Tool tool = m_model->tool();
    const std::optional<QUuid> &selectedID = m_model->selectedID();
    const Annotation *selected = doc.find(selectedID);
    const bool hasNodes = selected && selected->hasNodes();
    if (tool == Tool::select && !hasNodes)
        overlay.selectedID = selectedID;
    else if (hasNodes && !draft && CanvasGesture::isNodeTool(tool))
        overlay.nodesFor = selected->id;
    overlay.pointScale = 1 / viewScale();
    if (tool == Tool::crop)
        overlay.crop = m_model->cropRect();
    return overlay;
}

CanvasScene CanvasView::scene() const
{
    return CanvasScene{m_model->doc(), m_model->beautify(), overlay()};
}

// Only the part of the view where the scene changed is sent to the screen again: on a large
// canvas a whole frame per pointer move is more than the display can take.
void CanvasView::repaintChanges()
{
    CanvasScene now = scene();
    const std::optional<QRectF> changed = now.changedSince(m_requested);
    m_requested = std::move(now);
    if (!changed) {
        update();
        return;
    }
    if (changed->isEmpty())
        return;
    const QRectF view(viewPoint(changed->topLeft()), viewPoint(changed->bottomRight()));
    update(view.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const qreal scale = viewScale();
    const QRectF frame(viewOrigin(), compositionSize() * scale);
    m_frame.draw(painter, frame, QRectF(rect()), event->rect(), scene(), scale);
    publishZoom();
}

void CanvasView::publishZoom()
{
    const int zoom = int(std::round(viewScale() * m_model->doc().pixelScale * 100));
    if (zoom == m_publishedZoom.value_or(m_hover->zoom()))
        return;
    // Never from inside the paint pass: observers may lay the window out again. Frames
    // painted before it runs publish nothing more.
    m_publishedZoom = zoom;
    QTimer::singleShot(0, this, [this, zoom] {
        m_publishedZoom.reset();
        m_hover->setZoom(zoom);
    });
}

void CanvasView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_text->layoutField();
}

void CanvasView::press(QPointF at, int clickCount)
{
    setFocus(Qt::MouseFocusReason);
    commitText();
    m_gesture->press(at, clickCount);
    repaintChanges();
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    press(event->position(), 1);
}

// Qt reports the second press of a double click here instead of as a press.
void CanvasView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    press(event->position(), 2);
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        m_gesture->drag(event->position(), event->modifiers());
        repaintChanges();
    }
    // Drags do not update the readout, and neither do moves over an inactive window.
    else if (event->buttons() == Qt::NoButton && isActiveWindow())
        updateHover(event->position());
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_gesture->release();
    repaintChanges();
}

void CanvasView::updateHover(QPointF viewPoint)
{
    const QPointF q = imagePoint(viewPoint);
    const std::optional<QColor> color
        = PixelSampler::color(m_model->doc().image, int(std::floor(q.x())), int(std::floor(q.y())));
    const std::optional<QString> hex = color ? std::optional(hexString(*color)) : std::nullopt;
    if (hex == m_hover->hex())
        return;
    m_hover->setHex(hex);
    m_hover->setColor(color);
}
