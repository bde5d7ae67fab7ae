#include "editor/CanvasGesture.h"

#include "document/Geometry.h"
#include "editor/CanvasPoints.h"
#include "editor/EditorModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Distances on screen, in view points.
constexpr qreal nodeReach = 10;
constexpr qreal pickTolerance = 6;
constexpr qreal dragThreshold = 2;

// Sizes in points of the captured screen; they are multiplied by the pixel scale.
constexpr qreal minimumDraft = 3;
constexpr qreal strokeSpacing = 1.5;
constexpr qreal minimumImageSide = 12;

// A crop rectangle narrower or lower than this, in pixels, is dropped at the release.
constexpr qreal minimumCrop = 4;
// A callout bubble is never narrower than this many font sizes.
constexpr qreal minimumBubbleWidths = 2.5;

qreal distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// p turned around origin to the nearest multiple of 45 degrees, at the same distance.
QPointF snappedTo45(QPointF origin, QPointF p)
{
    const QPointF d = p - origin;
    const qreal eighth = std::numbers::pi / 4;
    // std::round rounds halves away from zero.
    const qreal angle = std::round(std::atan2(d.y(), d.x()) / eighth) * eighth;
    return origin + std::hypot(d.x(), d.y()) * QPointF(std::cos(angle), std::sin(angle));
}

// The corner of the square on origin and towards p whose side is the larger of p's offsets.
QPointF squared(QPointF origin, QPointF p)
{
    const qreal side = std::max(std::abs(p.x() - origin.x()), std::abs(p.y() - origin.y()));
    return origin + QPointF(p.x() < origin.x() ? -side : side, p.y() < origin.y() ? -side : side);
}

QPointF clampedInto(QPointF p, const QSizeF &size)
{
    return QPointF(std::clamp(p.x(), 0.0, size.width()), std::clamp(p.y(), 0.0, size.height()));
}

std::optional<AnnotationKind> draftKind(Tool tool)
{
    switch (tool) {
    case Tool::arrow:
        return AnnotationKind::arrow;
    case Tool::line:
        return AnnotationKind::line;
    case Tool::rectangle:
        return AnnotationKind::rectangle;
    case Tool::ellipse:
        return AnnotationKind::ellipse;
    case Tool::blur:
        return AnnotationKind::blur;
    case Tool::pen:
        return AnnotationKind::pen;
    case Tool::highlighter:
        return AnnotationKind::highlighter;
    default:
        return std::nullopt;
    }
}

// Resizes an image by one corner against the opposite corner o. Without Shift the picture
// keeps its aspect, the box growing to the larger of the two demands.
void resizeImage(Annotation &a, QPointF o, QPointF p, bool shift, qreal pixelScale)
{
    qreal dx = std::abs(p.x() - o.x());
    qreal dy = std::abs(p.y() - o.y());
    if (!shift && a.image && a.image->height() >= 1) {
        const qreal ratio = qreal(a.image->width()) / a.image->height();
        if (dx / std::max(dy, 0.001) <= ratio)
            dx = dy * ratio;
        else
            dy = dx / ratio;
    }
    const qreal w = std::max(dx, minimumImageSide * pixelScale);
    const qreal h = std::max(dy, minimumImageSide * pixelScale);
    a.start = o;
    a.end = o + QPointF(p.x() < o.x() ? -w : w, p.y() < o.y() ? -h : h);
}

} // namespace

CanvasGesture::CanvasGesture(EditorModel *model, const CanvasPoints *points, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_points(points)
{
}

bool CanvasGesture::isNodeTool(Tool tool)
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

QList<std::pair<CanvasGesture::Node, QPointF>> CanvasGesture::editNodes(const Annotation &a)
{
    using Kind = Node::Kind;
    switch (a.kind) {
    case AnnotationKind::image: {
        const std::array<QPointF, 4> corners = a.imageCorners();
        QList<std::pair<Node, QPointF>> nodes;
        for (int n = 0; n < 4; ++n)
            nodes.append({Node{Kind::corner, n}, corners[n]});
        return nodes;
    }
    case AnnotationKind::step:
        return {{Node{Kind::pointer}, a.pointerNode()}};
    case AnnotationKind::text: {
        if (!a.filled)
            return {};
        const QRectF bubble = a.textBubble();
        return {{Node{Kind::pointer}, a.pointerNode()},
                {Node{Kind::left}, QPointF(bubble.left(), bubble.center().y())},
                {Node{Kind::right}, QPointF(bubble.right(), bubble.center().y())}};
    }
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        return {{Node{Kind::curve}, a.curveMidpoint()}, {Node{Kind::end}, a.end}, {Node{Kind::start}, a.start}};
    default:
        return {};
    }
}

void CanvasGesture::press(QPointF at, int clickCount)
{
    const QPointF p = m_points->imagePoint(at);
    m_dragStart = p;
    m_moved = false;
    m_nodeDrag.reset();
    m_bodyDrag = false;
    m_cropKept = false;
    m_gestureTool = m_model->tool();

    if (!grabNode(at, clickCount))
        pressWithTool(p, clickCount);
}

bool CanvasGesture::grabNode(QPointF at, int clickCount)
{
    if (!isNodeTool(m_model->tool()))
        return false;
    const std::optional<Annotation> selected = selectedCurvable();
    if (!selected)
        return false;

    // The nearest node within reach; on a tie the one listed first.
    std::optional<Node> best;
    qreal bestDistance = nodeReach;
    for (const auto &[node, position] : editNodes(*selected)) {
        const qreal d = distance(m_points->viewPoint(position), at);
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = node;
            bestDistance = d;
        }
    }
    if (!best)
        return false;

    if (clickCount == 2 && best->kind == Node::Kind::pointer) {
        m_model->restyleSelected([](Annotation &a) { a.pointer.reset(); });
        return true;
    }
    if (clickCount == 2 && best->kind == Node::Kind::curve) {
        m_model->restyleSelected([](Annotation &a) { a.control.reset(); });
        return true;
    }
    m_nodeDrag = best;
    m_moveSnapshot = m_model->doc();
    // The fixed corner is taken once, so that a drag past it flips the box and goes on.
    if (best->kind == Node::Kind::corner)
        m_cornerAnchor = selected->imageCorners()[3 - best->corner];
    return true;
}

void CanvasGesture::pressWithTool(QPointF p, int clickCount)
{
    const Tool tool = m_model->tool();
    const std::optional<Annotation> hit = topAnnotation(p);
    switch (tool) {
    case Tool::select:
        if (!hit) {
            m_model->setSelectedID(std::nullopt);
            return;
        }
        m_model->setSelectedID(hit->id);
        if (clickCount == 2 && hit->kind == AnnotationKind::text) {
            emit textEditRequested(*hit);
            return;
        }
        m_moveSnapshot = m_model->doc();
        m_moveLast = p;
        return;
    case Tool::arrow:
    case Tool::line:
        if (hit && hit->isCurvable())
            return grabWhole(*hit, p);
        return startDraft(tool, p);
    case Tool::rectangle:
    case Tool::ellipse:
    case Tool::blur:
    case Tool::pen:
    case Tool::highlighter:
        return startDraft(tool, p);
    case Tool::eraser:
        m_moveSnapshot = m_model->doc();
        return erase(p);
    case Tool::text:
        if (hit && hit->kind == AnnotationKind::text) {
            // A plain text is typed into at once; a callout is moved, and typed into on a double click.
            if (clickCount > 1 || !hit->filled) {
                emit textEditRequested(*hit);
                return;
            }
            return grabWhole(*hit, p);
        }
        emit newTextRequested(p);
        return;
    case Tool::step:
        if (hit && hit->kind == AnnotationKind::step)
            return grabWhole(*hit, p);
        return placeStep(p);
    case Tool::crop:
        return pressCrop(p, clickCount);
    }
}

void CanvasGesture::grabWhole(const Annotation &annotation, QPointF p)
{
    m_model->setSelectedID(annotation.id);
    m_bodyDrag = true;
    m_moveSnapshot = m_model->doc();
    m_moveLast = p;
}

void CanvasGesture::startDraft(Tool tool, QPointF p)
{
    const AnnotationKind kind = *draftKind(tool);
    Annotation draft(kind, p, p, m_model->color(), m_model->lineWidth());
    if (kind == AnnotationKind::pen || kind == AnnotationKind::highlighter) {
        draft.points = {p};
    } else {
        m_model->setSelectedID(std::nullopt);
        draft.filled = m_model->filled();
        draft.blurStyle = m_model->blurStyle();
        draft.arrowStyle = m_model->arrowStyle();
    }
    m_draft = draft;
}

// The step is recorded at once; a drag right after pulls out its pointer within the same
// undo step.
void CanvasGesture::placeStep(QPointF p)
{
    Annotation step(AnnotationKind::step, p, p, m_model->color(), m_model->lineWidth());
    step.fontSize = m_model->fontSize();
    step.number = m_model->nextStepNumber();
    m_model->add(step);
    m_model->setSelectedID(step.id);
    m_nodeDrag = Node{Node::Kind::pointer};
    m_moveSnapshot.reset();
}

void CanvasGesture::pressCrop(QPointF p, int clickCount)
{
    const std::optional<QRectF> &crop = m_model->cropRect();
    const bool inside = crop && Geometry::contains(*crop, p);
    if (inside && clickCount == 2)
        return m_model->applyCrop();
    m_cropStart = clampedInto(p, m_model->doc().imageSize());
    // A press inside the pending rectangle keeps it until the pointer moves, so that the second
    // press of a double click still finds it.
    if (inside)
        m_cropKept = true;
    else
        m_model->setCropRect(std::nullopt);
}

void CanvasGesture::drag(QPointF at, Qt::KeyboardModifiers modifiers)
{
    if (!m_dragStart)
        return;
    const QPointF p = m_points->imagePoint(at);
    const bool shift = modifiers & Qt::ShiftModifier;
    if (distance(p, *m_dragStart) * m_points->viewScale() > dragThreshold)
        m_moved = true;

    if (m_nodeDrag && m_model->selectedID()) {
        updateSelected([&](Annotation &a) { applyNodeRule(a, p, shift); });
        return;
    }
    if (m_bodyDrag && m_moveLast && m_model->selectedID())
        return moveSelected(p);
    dragWithTool(p, shift);
}

void CanvasGesture::dragWithTool(QPointF p, bool shift)
{
    switch (m_model->tool()) {
    case Tool::select:
        if (m_moveLast && m_model->selectedID())
            moveSelected(p);
        return;
    case Tool::arrow:
    case Tool::line:
        if (m_draft)
            m_draft->end = shift ? snappedTo45(*m_dragStart, p) : p;
        return;
    case Tool::rectangle:
    case Tool::ellipse:
    case Tool::blur:
        if (m_draft)
            m_draft->end = shift ? squared(*m_dragStart, p) : p;
        return;
    case Tool::pen:
    case Tool::highlighter:
        if (m_draft)
            extendStroke(p, shift);
        return;
    case Tool::eraser:
        return erase(p);
    case Tool::crop:
        return dragCrop(p, shift);
    case Tool::text:
    case Tool::step:
        return;
    }
}

void CanvasGesture::extendStroke(QPointF p, bool shift)
{
    Annotation &stroke = *m_draft;
    if (stroke.kind == AnnotationKind::highlighter && shift)
        stroke.points = {*m_dragStart, snappedTo45(*m_dragStart, p)};
    else if (distance(p, stroke.points.last()) > strokeSpacing * m_model->doc().pixelScale)
        stroke.points.append(p);
    stroke.end = p;
}

void CanvasGesture::dragCrop(QPointF p, bool shift)
{
    if (!m_cropStart || (m_cropKept && !m_moved))
        return;
    QPointF corner = clampedInto(p, m_model->doc().imageSize());
    // After the clamp, so a square may reach past the image; the crop itself keeps to it.
    if (shift)
        corner = squared(*m_cropStart, corner);
    const QPointF start = *m_cropStart;
    m_model->setCropRect(QRectF(QPointF(std::min(start.x(), corner.x()), std::min(start.y(), corner.y())),
                                QSizeF(std::abs(corner.x() - start.x()), std::abs(corner.y() - start.y()))));
}

void CanvasGesture::applyNodeRule(Annotation &a, QPointF p, bool shift) const
{
    switch (m_nodeDrag->kind) {
    case Node::Kind::pointer:
        a.pointer = p;
        return;
    case Node::Kind::left: {
        const QRectF bubble = a.textBubble();
        const qreal w = std::max(bubble.right() - p.x(), minimumBubbleWidths * a.fontSize);
        a.start.setX(bubble.right() - w + a.textPadding().width());
        a.boxWidth = w;
        return;
    }
    case Node::Kind::right:
        a.boxWidth = std::max(p.x() - a.textBubble().left(), minimumBubbleWidths * a.fontSize);
        return;
    case Node::Kind::start:
        a.start = shift && !a.control ? snappedTo45(a.end, p) : p;
        return;
    case Node::Kind::end:
        a.end = shift && !a.control ? snappedTo45(a.start, p) : p;
        return;
    case Node::Kind::curve:
        a.setCurveMidpoint(p);
        return;
    case Node::Kind::corner: {
        const QPointF anchor = m_cornerAnchor.value_or(a.imageCorners()[3 - m_nodeDrag->corner]);
        resizeImage(a, anchor, p, shift, m_model->doc().pixelScale);
        return;
    }
    }
}

void CanvasGesture::release()
{
    if (!m_dragStart)
        return;
    if (m_nodeDrag || m_bodyDrag) {
        if (m_moved && m_moveSnapshot)
            m_model->pushUndoCheckpoint(*m_moveSnapshot);
    } else {
        releaseWithTool();
    }
    // Nothing of a gesture outlives its release.
    m_nodeDrag.reset();
    m_cornerAnchor.reset();
    m_bodyDrag = false;
    m_moveSnapshot.reset();
    m_moveLast.reset();
    m_cropStart.reset();
    m_dragStart.reset();
}

// The release of the tool the press was handled with: a tool chosen by key in the middle of a
// drag must neither lose what the drag made nor leave it half done.
void CanvasGesture::releaseWithTool()
{
    switch (m_gestureTool) {
    case Tool::select:
        if (m_moved && m_moveSnapshot)
            m_model->pushUndoCheckpoint(*m_moveSnapshot);
        return;
    case Tool::crop: {
        const std::optional<QRectF> &crop = m_model->cropRect();
        if (crop && (crop->width() < minimumCrop || crop->height() < minimumCrop))
            m_model->setCropRect(std::nullopt);
        return;
    }
    case Tool::eraser:
        // A stroke that erased nothing is no step.
        if (m_moveSnapshot && m_moveSnapshot->annotations.size() != m_model->doc().annotations.size())
            m_model->pushUndoCheckpoint(*m_moveSnapshot);
        return;
    default:
        return finishDraft();
    }
}

// A draft too small to see is dropped without a trace.
void CanvasGesture::finishDraft()
{
    if (!m_draft)
        return;
    const Annotation draft = *m_draft;
    m_draft.reset();
    const qreal minimum = minimumDraft * m_model->doc().pixelScale;
    switch (draft.kind) {
    case AnnotationKind::pen:
    case AnnotationKind::highlighter:
        m_model->add(draft);
        return;
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        if (distance(draft.start, draft.end) >= minimum) {
            m_model->add(draft);
            m_model->setSelectedID(draft.id);
        }
        return;
    default:
        if (draft.rect().width() >= minimum && draft.rect().height() >= minimum)
            m_model->add(draft);
        return;
    }
}

std::optional<Annotation> CanvasGesture::topAnnotation(QPointF p) const
{
    const qreal tolerance = pickTolerance / m_points->viewScale();
    const QList<Annotation> &annotations = m_model->doc().annotations;
    const auto hit = std::find_if(annotations.crbegin(), annotations.crend(),
                                  [&](const Annotation &a) { return a.hitTest(p, tolerance); });
    if (hit == annotations.crend())
        return std::nullopt;
    return *hit;
}

void CanvasGesture::erase(QPointF p)
{
    const std::optional<Annotation> hit = topAnnotation(p);
    if (!hit)
        return;
    m_model->updateWithoutUndo([id = hit->id](Document &doc) { doc.annotations.removeAt(doc.indexOf(id)); });
}

std::optional<Annotation> CanvasGesture::selectedCurvable() const
{
    const Annotation *selected = m_model->doc().find(m_model->selectedID());
    if (!selected || !selected->hasNodes())
        return std::nullopt;
    return *selected;
}

void CanvasGesture::moveSelected(QPointF p)
{
    const QPointF by = p - *m_moveLast;
    updateSelected([&](Annotation &a) { a.offset(by); });
    m_moveLast = p;
}

// Live edits of a drag change the document without an undo step; a selection that names no
// annotation any more changes nothing.
void CanvasGesture::updateSelected(const std::function<void(Annotation &)> &change)
{
    const std::optional<QUuid> id = m_model->selectedID();
    if (!m_model->doc().find(id))
        return;
    m_model->updateWithoutUndo([&](Document &doc) { change(*doc.find(id)); });
}
