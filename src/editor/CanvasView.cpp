#include "editor/CanvasView.h"

#include "capture/PixelSampler.h"
#include "document/Color.h"
#include "document/Renderer.h"
#include "document/Shadow.h"
#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"
#include "editor/InlineTextField.h"
#include "services/Clipboard.h"
#include "services/HUD.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The least room the composition is fitted into, however small the view.
constexpr qreal minimumAvailable = 10;

// The drop shadow of the image on the canvas, in view points; its y points down.
constexpr QPointF shadowOffset(0, 8);
constexpr qreal shadowBlur = 30;
constexpr qreal shadowAlpha = 0.28;
// How far the shadow reaches beyond the frame.
constexpr qreal shadowReach = shadowBlur + 8;

// A 16-point tile of light grey with two lighter 8-point squares, made once.
const QBrush &checkerPattern()
{
    static const QBrush brush = [] {
        QImage tile(16, 16, QImage::Format_RGB32);
        tile.fill(QColor::fromRgbF(0.82, 0.82, 0.82));
        QPainter painter(&tile);
        const QColor light = QColor::fromRgbF(0.94, 0.94, 0.94);
        painter.fillRect(0, 0, 8, 8, light);
        painter.fillRect(8, 8, 8, 8, light);
        painter.end();
        return QBrush(tile);
    }();
    return brush;
}

} // namespace

CanvasView::CanvasView(EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_hover(new HoverInfo(this))
    , m_lastTool(model->tool())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    updateCursor();
    // The model announces every assignment; the redraw and the rest wait for the event loop,
    // so a burst of assignments costs one frame.
    connect(m_model, &EditorModel::changed, this, &CanvasView::modelChanged, Qt::QueuedConnection);
}

CanvasView::~CanvasView() = default;

void CanvasView::setTopInset(qreal inset)
{
    m_topInset = inset;
    update();
}

void CanvasView::setBottomInset(qreal inset)
{
    m_bottomInset = inset;
    update();
}

void CanvasView::setLeftInset(qreal inset)
{
    m_leftInset = inset;
    update();
}

void CanvasView::setRightInset(qreal inset)
{
    m_rightInset = inset;
    update();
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
    const qreal availableWidth = std::max(width() - m_leftInset - m_rightInset, minimumAvailable);
    const qreal availableHeight = std::max(height() - m_topInset - m_bottomInset, minimumAvailable);
    return std::min({availableHeight / comp.height(), availableWidth / comp.width(),
                     1 / m_model->doc().pixelScale});
}

QPointF CanvasView::viewOrigin() const
{
    const QSizeF comp = compositionSize();
    const qreal scale = viewScale();
    return QPointF(std::round(m_leftInset + ((width() - m_leftInset - m_rightInset) - comp.width() * scale) * 0.5),
                   std::round(((height() - m_topInset - m_bottomInset) - comp.height() * scale) * 0.5 + m_topInset));
}

QPointF CanvasView::imagePoint(QPointF viewPoint) const
{
    return (viewPoint - viewOrigin()) / viewScale() - imageRect().topLeft();
}

QPointF CanvasView::viewPoint(QPointF imagePoint) const
{
    return viewOrigin() + viewScale() * (imagePoint + imageRect().topLeft());
}

bool CanvasView::isNodeTool(Tool tool)
{
    switch (tool) {
    case Tool::select:
    case Tool::arrow:
    case Tool::line:
    case Tool::step:
    case Tool::text:
        return true;
    default:
        return false;
    }
}

void CanvasView::modelChanged()
{
    update();
    updateCursor();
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
    const std::optional<Annotation> preview = editingPreview();
    if (m_draft)
        overlay.draft = m_draft;
    else
        overlay.draft = preview;
    // The bubble of a text being typed is drawn; its glyphs are the field's.
    if (preview)
        overlay.glyphlessID = preview->id;
    overlay.hiddenID = m_editingID;

    const Document &doc = m_model->doc();
    const Tool tool = m_model->tool();
    const std::optional<QUuid> &selectedID = m_model->selectedID();
    const auto selected = std::find_if(doc.annotations.begin(), doc.annotations.end(),
                                       [&](const Annotation &a) { return a.id == selectedID; });
    const bool hasNodes = selected != doc.annotations.end() && selected->hasNodes();
    if (tool == Tool::select && !hasNodes)
        overlay.selectedID = selectedID;
    else if (hasNodes && !m_draft && isNodeTool(tool))
        overlay.nodesFor = selected->id;
    overlay.pointScale = 1 / viewScale();
    if (tool == Tool::crop)
        overlay.crop = m_model->cropRect();
    return overlay;
}

void CanvasView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const QSizeF comp = compositionSize();
    const qreal scale = viewScale();
    const QPointF origin = viewOrigin();
    drawBackdrop(painter, QRectF(origin, comp * scale));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(origin);
    painter.scale(scale, scale);
    Renderer::draw(m_model->doc(), m_model->beautify(), m_model->cache(), overlay(), painter);
    painter.restore();

    publishZoom();
}

// Under the composition: with no frame, the image casts a soft shadow on a grey card; with a
// frame and no background, a grey card without shadow; with a background, nothing, as the
// renderer paints background and shadow itself. Wherever the image or the frame is
// transparent, a checkerboard shows.
void CanvasView::drawBackdrop(QPainter &painter, const QRectF &frame)
{
    const BeautifySettings &beautify = m_model->beautify();
    const bool withShadow = !beautify.enabled;
    const bool withCard = !beautify.enabled || beautify.gradient < 0;
    if (!withCard)
        return;
    const qreal reach = withShadow ? shadowReach : 0;
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(ratio)
                            .arg(withShadow);
    if (key != m_backdropKey) {
        const QSizeF size = frame.size() + QSizeF(2 * reach, 2 * reach);
        QPixmap backdrop((size * ratio).toSize());
        backdrop.setDevicePixelRatio(ratio);
        backdrop.fill(Qt::transparent);
        QPainter ctx(&backdrop);
        const QRectF card(QPointF(reach, reach), frame.size());
        const auto fillCard = [&](QPainter &p) { p.fillRect(card, QColor::fromRgbF(0.5, 0.5, 0.5)); };
        if (withShadow)
            Shadow{QColor::fromRgbF(0, 0, 0, shadowAlpha), shadowOffset * ratio, shadowBlur * ratio}.draw(ctx, card, fillCard);
        else
            fillCard(ctx);
        ctx.setBrushOrigin(card.topLeft());
        ctx.fillRect(card, checkerPattern());
        ctx.end();
        m_backdrop = backdrop;
        m_backdropKey = key;
    }
    painter.drawPixmap(frame.topLeft() - QPointF(reach, reach), m_backdrop);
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
    layoutTextField();
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    // Drags do not update the readout, and neither do moves over an inactive window.
    if (event->buttons() == Qt::NoButton && isActiveWindow())
        updateHover(event->position());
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

void CanvasView::copyHoverColor()
{
    const std::optional<QString> &hex = m_hover->hex();
    if (!hex)
        return;
    Clipboard::copy(*hex);
    HUD::show(QStringLiteral("Color ") + *hex + QStringLiteral(" copiado"), QStringLiteral("eyedropper"),
              m_hover->color());
}
