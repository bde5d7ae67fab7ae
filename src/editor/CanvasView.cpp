#include "editor/CanvasView.h"

#include "capture/PixelSampler.h"
#include "document/Color.h"
#include "document/Draw.h"
#include "document/Geometry.h"
#include "document/Renderer.h"
#include "document/Shadow.h"
#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"
#include "editor/InlineTextField.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Bands of the composition are at least this many device pixels high, so that small repaints
// stay on the GUI thread.
constexpr int minimumBandHeight = 96;

// The least room the composition is fitted into, however small the view.
constexpr qreal minimumAvailable = 10;

// The drop shadow of the image on the canvas, in view points; its y points down.
constexpr QPointF shadowOffset(0, 8);
constexpr qreal shadowBlur = 30;
constexpr qreal shadowAlpha = 0.28;
// How far the shadow reaches beyond the frame.
constexpr qreal shadowReach = shadowBlur + 8;

QRectF fromDevice(const QRect &device, qreal ratio)
{
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
}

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
    setAcceptDrops(true);
    updateCursor();
    // The model announces every assignment; the redraw and the rest wait for the event loop,
    // so a burst of assignments costs one frame.
    connect(m_model, &EditorModel::changed, this, &CanvasView::modelChanged, Qt::QueuedConnection);
    // Whatever paints next must not show a kept frame of the document as it was.
    connect(m_model, &EditorModel::changed, this, [this] { ++m_modelVersion; });
}

CanvasView::~CanvasView() = default;

// The composition moves: so does the text being typed over it.
void CanvasView::insetsChanged()
{
    update();
    layoutTextField();
}

void CanvasView::setTopInset(qreal inset)
{
    m_topInset = inset;
    insetsChanged();
}

void CanvasView::setBottomInset(qreal inset)
{
    m_bottomInset = inset;
    insetsChanged();
}

void CanvasView::setLeftInset(qreal inset)
{
    m_leftInset = inset;
    insetsChanged();
}

void CanvasView::setRightInset(qreal inset)
{
    m_rightInset = inset;
    insetsChanged();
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
    // A new frame or image moves and scales the composition under the text being typed.
    layoutTextField();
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

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const QRectF frame(viewOrigin(), compositionSize() * viewScale());
    drawBackdrop(painter, frame, Draw::deviceScale(painter));
    drawComposition(painter, frame, event->rect());
    publishZoom();
}

// While nothing of the canvas's own is drawn over the document (no shape being dragged out, no
// text being typed), the rendered composition is kept until the model changes, so exposes and
// small repaints only copy it.
void CanvasView::drawComposition(QPainter &painter, const QRectF &frame, const QRect &dirty)
{
    const qreal ratio = Draw::deviceScale(painter);
    const auto toDevice = [ratio](const QRectF &r) { return QRectF(r.topLeft() * ratio, r.size() * ratio); };
    const QRect whole = toDevice(frame).toAlignedRect().intersected(toDevice(QRectF(rect())).toAlignedRect());
    const QRect area = whole.intersected(toDevice(QRectF(dirty)).toAlignedRect());
    if (area.isEmpty())
        return;
    QList<Band> bands;
    if (!m_draft && !m_editingTemplate && !m_editingID) {
        const FrameKey key{m_modelVersion, whole, ratio};
        if (m_frameKey != key) {
            m_frame = renderBands(whole, frame, ratio);
            m_frameKey = key;
        }
        bands = m_frame;
    } else {
        m_frameKey.reset();
        m_frame.clear();
        bands = renderBands(area, frame, ratio);
    }
    for (const Band &band : bands) {
        const QRect part = band.rect.intersected(area);
        if (!part.isEmpty())
            painter.drawImage(fromDevice(part, ratio), band.image, QRectF(part.translated(-band.rect.topLeft())));
    }
}

// The renderer draws an area of device pixels in bands, side by side on the worker threads.
// Each band is its own device, so offscreen work such as shadows is cut to it.
QList<CanvasView::Band> CanvasView::renderBands(const QRect &area, const QRectF &frame, qreal ratio)
{
    const Document &doc = m_model->doc();
    const Renderer::Overlay overlay = this->overlay();
    const qreal scale = viewScale();
    const bool parallel = prepareEffects(doc, overlay);
    const int count = parallel ? std::clamp(area.height() / minimumBandHeight, 1, QThread::idealThreadCount()) : 1;
    QList<Band> bands;
    for (int i = 0; i < count; ++i) {
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        bands.append({QRect(area.left(), top, area.width(), bottom - top), {}});
    }
    const QPointF imageOrigin = imageRect().topLeft();
    const auto render = [&](Band &band) {
        // Only what can reach the band is drawn into it.
        const QRectF seen((QPointF(band.rect.topLeft()) / ratio - frame.topLeft()) / scale - imageOrigin,
                          QSizeF(band.rect.size()) / ratio / scale);
        const Document part = reaching(doc, seen, overlay.pointScale);
        band.image = QImage(band.rect.size(), QImage::Format_ARGB32_Premultiplied);
        band.image.fill(Qt::transparent);
        QPainter ctx(&band.image);
        ctx.setRenderHint(QPainter::Antialiasing);
        ctx.setRenderHint(QPainter::SmoothPixmapTransform);
        ctx.translate(-QPointF(band.rect.topLeft()));
        ctx.scale(ratio, ratio);
        ctx.translate(frame.topLeft());
        ctx.scale(scale, scale);
        Renderer::draw(part, m_model->beautify(), m_model->cache(), overlay, ctx);
    };
    if (count == 1)
        render(bands.front());
    else
        QtConcurrent::blockingMap(bands, render);
    return bands;
}

// The document with only the annotations whose drawing, shadow and edit nodes included, may
// reach into an area of the image.
Document CanvasView::reaching(const Document &doc, const QRectF &area, qreal pointScale)
{
    Document part{doc.image, {}, doc.pixelScale};
    for (const Annotation &a : doc.annotations) {
        const qreal reach = 4 * a.lineWidth + a.fontSize + 32 * doc.pixelScale + 16 * pointScale;
        if (Geometry::grown(a.bounds(), reach).intersects(area))
            part.annotations.append(a);
    }
    return part;
}

// The blurred and pixelated copies are made here, once, so that the bands only read them.
// Returns false when one cannot be made: the bands must not all try again at once.
bool CanvasView::prepareEffects(const Document &doc, const Renderer::Overlay &overlay)
{
    std::set<BlurStyle> styles;
    for (const Annotation &a : doc.annotations) {
        if (a.kind == AnnotationKind::blur)
            styles.insert(a.blurStyle);
    }
    if (overlay.draft && overlay.draft->kind == AnnotationKind::blur)
        styles.insert(overlay.draft->blurStyle);
    return std::ranges::all_of(styles, [&](BlurStyle style) {
        return m_model->cache().image(style, doc.image, doc.pixelScale).has_value();
    });
}

// Under the composition: with no frame, the image casts a soft shadow on a grey card; with a
// frame and no background, a grey card without shadow; with a background, nothing, as the
// renderer paints background and shadow itself. Wherever the image or the frame is
// transparent, a checkerboard shows.
void CanvasView::drawBackdrop(QPainter &painter, const QRectF &frame, qreal ratio)
{
    const BeautifySettings &beautify = m_model->beautify();
    const bool withShadow = !beautify.enabled;
    const bool withCard = !beautify.enabled || beautify.gradient < 0;
    if (!withCard)
        return;
    const qreal reach = withShadow ? shadowReach : 0;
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
    if (event->buttons() & Qt::LeftButton)
        drag(event->position(), event->modifiers());
    // Drags do not update the readout, and neither do moves over an inactive window.
    else if (event->buttons() == Qt::NoButton && isActiveWindow())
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
