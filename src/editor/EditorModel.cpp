/*
 * Changes an editor's state and keeps its undo history. Plain setters store a value and emit
 * changed(), and the style setters then save it to the settings. Undoable edits run through one
 * routine that snapshots the whole document before changing it, while undo and redo swap the live
 * document with the top of a stack. Dragging a style control opens a restyle instead: changes land
 * at once, and closing it pushes the document as it was at the start. Operations that touch the
 * history close an open restyle first, so snapshots stay in the order the edits happened.
 */
#include "editor/EditorModel.h"

#include "document/Palette.h"
#include "document/PixelScale.h"
#include "services/Exporter.h"
#include "services/Settings.h"

#include <QtMath>

#include <algorithm>

namespace {

// The frame a new editor starts with: the defaults, switched on and coloured as the settings say.
// A stored index past the list means its last gradient; a negative one (no background) is kept.
BeautifySettings initialBeautify(const Settings& settings)
{
    BeautifySettings beautify;
    beautify.enabled = settings.beautifyByDefault();
    // Signed arithmetic lets an empty list give -1 instead of wrapping. With 8 gradients last is
    // 7, so a stored 12 becomes 7 and -1 stays -1.
    const qint64 last = qint64(Palette::gradients().size()) - 1;
    beautify.gradient = std::min(settings.lastGradient(), last);
    return beautify;
}

// The whole pixels of the image that `rect` touches. Clipping before rounding keeps the
// rounding within int, whatever the rectangle.
QRect pixelsUnder(const QRectF& rect, QSize imageSize)
{
    // Normalizing accepts a rectangle dragged up or to the left. Edges from 10.2 to 20.5 give left
    // 10 and width 11; a rectangle wholly outside the image gives an empty result.
    const QRectF r = rect.normalized().intersected(QRectF(QPointF(0, 0), QSizeF(imageSize)));
    const int left = qFloor(r.left());
    const int top = qFloor(r.top());
    return QRect(left, top, qCeil(r.right()) - left, qCeil(r.bottom()) - top);
}

} // namespace

// The fields are filled directly rather than through the setters, so creating an editor emits
// nothing and writes nothing back to the settings.
EditorModel::EditorModel(const CaptureResult& shot, Settings& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      doc_{shot.image, {}, PixelScale::sane(shot.pixelScale)},
      suggestedName_(shot.suggestedName)
{
    color_ = settings.lastColor();
    strokeWidth_ = settings.strokeWidth();
    arrowStyle_ = settings.arrowStyle();
    handwritten_ = settings.handwritten();
    calloutText_ = settings.calloutText();
    paletteEdge_ = settings.paletteEdge();
    toolbarHidden_ = settings.toolbarHidden();
    beautify_ = initialBeautify(settings);
}

template <typename T>
void EditorModel::assign(T& field, T value)
{
    field = std::move(value);
    emit changed();
}

void EditorModel::setTool(Tool tool)
{
    // Read before the assignment, because the rule must tell a switch to the arrow from choosing
    // it again. Directly connected slots run in between and still see the old crop and selection.
    const Tool previous = tool_;
    assign(tool_, tool);
    applyToolRule(previous);
}

void EditorModel::applyToolRule(Tool previous)
{
    // A pending crop lives only as long as the crop tool; choosing that tool again keeps the
    // rectangle.
    if (tool_ != Tool::crop)
        setCropRect(std::nullopt);
    if (tool_ == Tool::arrow && previous != Tool::arrow)
        setShowArrowOptions(true);
    // These tools keep the selection, so an annotation can still be restyled while one of them is
    // active; the others drop it.
    switch (tool_) {
    case Tool::select:
    case Tool::arrow:
    case Tool::line:
    case Tool::step:
    case Tool::text:
        break;
    default:
        setSelectedID(std::nullopt);
    }
}

void EditorModel::setColor(const QColor& color)
{
    assign(color_, color);
    settings_.setLastColor(color_);
}

void EditorModel::setStrokeWidth(qreal width)
{
    assign(strokeWidth_, width);
    settings_.setStrokeWidth(strokeWidth_);
}

void EditorModel::setArrowStyle(ArrowStyle style)
{
    assign(arrowStyle_, style);
    settings_.setArrowStyle(arrowStyle_);
}

void EditorModel::setHandwritten(bool on)
{
    assign(handwritten_, on);
    settings_.setHandwritten(handwritten_);
}

void EditorModel::setShowArrowOptions(bool on) { assign(showArrowOptions_, on); }

void EditorModel::setFilled(bool on) { assign(filled_, on); }

void EditorModel::setCalloutText(bool on)
{
    assign(calloutText_, on);
    settings_.setCalloutText(calloutText_);
}

void EditorModel::setBlurStyle(BlurStyle style) { assign(blurStyle_, style); }

void EditorModel::setBeautify(const BeautifySettings& beautify) { assign(beautify_, beautify); }

void EditorModel::setSelectedID(std::optional<QUuid> id) { assign(selectedID_, id); }

void EditorModel::setCropRect(std::optional<QRectF> rect) { assign(cropRect_, rect); }

void EditorModel::setPaletteEdge(PaletteEdge edge)
{
    assign(paletteEdge_, edge);
    emit paletteEdgeChanged(paletteEdge_);
    settings_.setPaletteEdge(paletteEdge_);
}

void EditorModel::setToolbarHidden(bool hidden)
{
    assign(toolbarHidden_, hidden);
    emit toolbarHiddenChanged(toolbarHidden_);
    settings_.setToolbarHidden(toolbarHidden_);
}

qreal EditorModel::lineWidth() const { return strokeWidth_ * doc_.pixelScale; }

qreal EditorModel::fontSize() const
{
    // The width counts only up to 10, which caps the size at 41 points. A width of 4 at pixel
    // scale 2 gives (10.4 + 15) * 2 = 50.8 image pixels.
    return (std::min(strokeWidth_, qreal(10)) * 2.6 + 15) * doc_.pixelScale;
}

qint64 EditorModel::nextStepNumber() const
{
    // Starting from the largest number leaves gaps alone: steps 1, 2 and 5 are followed by 6, and
    // once 5 is deleted the next is 3.
    qint64 largest = 0;
    for (const Annotation& a : doc_.annotations) {
        if (a.kind == AnnotationKind::step)
            largest = std::max(largest, a.number);
    }
    return largest + 1;
}

void EditorModel::commit(const DocumentChange& change) { record(change); }

void EditorModel::updateWithoutUndo(const DocumentChange& change)
{
    // Leaves both stacks and an open restyle alone. To make a drag undoable, the caller copies the
    // document before its first call here and passes that copy to pushUndoCheckpoint() at the end.
    change(doc_);
    emit changed();
}

// Every push is capped, checkpoints included: each drag ends in one, so an uncapped history would
// grow for as long as the editor stays open.
void EditorModel::pushUndo(Document snapshot)
{
    if (undoStack_.size() >= historyLimit)
        undoStack_.pop_front();
    undoStack_.push_back(std::move(snapshot));
}

void EditorModel::publishCounts()
{
    // The counts are copies of the stack sizes, so this must run after the stacks change. The
    // casts give assign() one type for both arguments.
    assign(undoCount_, int(undoStack_.size()));
    assign(redoCount_, int(redoStack_.size()));
}

void EditorModel::record(const DocumentChange& change)
{
    // Must precede the snapshot: an open restyle pushes its older starting document first, then
    // this step saves the restyled one. The other way round, undo would visit them in the wrong
    // order.
    endRestyle();
    pushUndo(doc_);
    redoStack_.clear();
    change(doc_);
    emit changed();
    publishCounts();
}

void EditorModel::pushUndoCheckpoint(Document snapshot)
{
    pushUndo(std::move(snapshot));
    redoStack_.clear();
    publishCounts();
}

void EditorModel::undo()
{
    // Live changes of an open restyle become a step here, and that step is the one taken back
    // below.
    endRestyle();
    if (undoStack_.empty())
        return;
    Document previous = std::move(undoStack_.back());
    undoStack_.pop_back();
    redoStack_.push_back(std::exchange(doc_, std::move(previous)));
    emit changed();
    // The restored document may not hold the selected annotation, for instance when its insertion
    // was undone.
    setSelectedID(std::nullopt);
    publishCounts();
}

void EditorModel::redo()
{
    // If an open restyle changed something, closing it clears the redo stack and nothing is left
    // to redo.
    endRestyle();
    if (redoStack_.empty())
        return;
    Document next = std::move(redoStack_.back());
    redoStack_.pop_back();
    // Uses pushUndo() because pushUndoCheckpoint() would clear the redo steps still waiting.
    pushUndo(std::exchange(doc_, std::move(next)));
    emit changed();
    publishCounts();
}

void EditorModel::add(Annotation annotation)
{
    record([&](Document& d) { d.annotations.push_back(std::move(annotation)); });
}

void EditorModel::insertImage(const QImage& image, QPointF at, qreal sourceScale)
{
    // Converts the picture's pixels to document pixels: a 100 pixel wide picture of scale 1
    // becomes 200 wide in a document of scale 2.
    const qreal k = doc_.pixelScale / std::max(PixelScale::sane(sourceScale), qreal(1));
    const qreal w = image.width() * k;
    const qreal h = image.height() * k;
    const QSizeF docSize = doc_.imageSize();
    // The tighter side decides. A 1000 x 400 picture in a 1000 x 800 document gives 0.45 and 0.9,
    // so it is placed at 450 x 180. The inner lower bounds avoid dividing by zero for an empty
    // picture.
    const qreal fit = std::min({0.45 * docSize.width() / std::max(w, qreal(1)),
                                0.45 * docSize.height() / std::max(h, qreal(1)), qreal(1)});
    const QPointF half(w * fit / 2, h * fit / 2);
    Annotation inserted(AnnotationKind::image, at - half, at + half, color_, lineWidth());
    inserted.image = image;
    const QUuid id = inserted.id;
    add(std::move(inserted));
    setTool(Tool::select);
    setSelectedID(id);
}

void EditorModel::deleteSelected()
{
    if (!selectedID_)
        return;
    const QUuid id = *selectedID_;
    record([id](Document& d) {
        if (const qsizetype index = d.indexOf(id); index >= 0)
            d.annotations.removeAt(index);
    });
    setSelectedID(std::nullopt);
}

void EditorModel::clearAnnotations()
{
    if (doc_.annotations.empty())
        return;
    record([](Document& d) { d.annotations.clear(); });
}

void EditorModel::restyleSelected(const AnnotationChange& change)
{
    const qsizetype index = doc_.indexOf(selectedID_);
    if (index < 0)
        return;
    // The change runs on a copy, so one that does not apply, such as an arrow style on a text,
    // compares equal and adds no undo step.
    Annotation restyled = doc_.annotations[index];
    change(restyled);
    if (restyled.sameAs(doc_.annotations[index]))
        return;
    if (restyleStart_) {
        doc_.annotations[index] = std::move(restyled);
        restyleChanged_ = true;
        emit changed();
        return;
    }
    record([&](Document& d) { d.annotations[index] = std::move(restyled); });
}

void EditorModel::applyColor(const QColor& color)
{
    // The pickers may hand over other colour specs; annotations keep plain sRGB.
    const QColor rgb = color.toRgb();
    setColor(rgb);
    restyleSelected([rgb](Annotation& a) { a.color = rgb; });
}

void EditorModel::applyStrokeWidth(qreal width, std::optional<AnnotationKind> only)
{
    setStrokeWidth(width);
    // Read after setStrokeWidth(), since lineWidth() is computed from the stored width.
    const qreal pixels = lineWidth();
    restyleSelected([pixels, only](Annotation& a) {
        if (!only || a.kind == *only)
            a.lineWidth = pixels;
    });
}

void EditorModel::applyArrowStyle(ArrowStyle style)
{
    setArrowStyle(style);
    restyleSelected([style](Annotation& a) {
        if (a.kind == AnnotationKind::arrow)
            a.arrowStyle = style;
    });
}

void EditorModel::applyFilled(bool on)
{
    setFilled(on);
    restyleSelected([on](Annotation& a) { a.filled = on; });
}

void EditorModel::applyHandwritten(bool on)
{
    setHandwritten(on);
    restyleSelected([on](Annotation& a) {
        if (a.kind == AnnotationKind::text)
            a.handwritten = on;
    });
}

void EditorModel::applyCalloutText(bool on)
{
    setCalloutText(on);
    if (on)
        setFilled(true);
    restyleSelected([on](Annotation& a) {
        if (a.kind != AnnotationKind::text)
            return;
        if (on) {
            a.filled = true;
            // A pointer already placed is kept; only a text without one gets the suggested
            // position.
            if (!a.pointer)
                a.pointer = a.suggestedPointer();
        } else {
            a.pointer = std::nullopt;
        }
    });
}

void EditorModel::beginRestyle()
{
    // A second begin keeps the first snapshot, so the whole gesture remains one step.
    if (restyleStart_)
        return;
    restyleStart_ = doc_;
    restyleChanged_ = false;
}

void EditorModel::endRestyle()
{
    if (!restyleStart_)
        return;
    // Closed before the checkpoint is pushed, because that emits changed() and a slot may call
    // back into the model.
    Document start = *std::exchange(restyleStart_, std::nullopt);
    // A gesture that wandered and came back, like a drag that ends on the width it began with,
    // leaves nothing to undo.
    const auto same = [](const QList<Annotation>& a, const QList<Annotation>& b) {
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Annotation& x, const Annotation& y) { return x.sameAs(y); });
    };
    if (restyleChanged_ && !same(start.annotations, doc_.annotations))
        pushUndoCheckpoint(std::move(start));
}

std::optional<QRect> EditorModel::cropPixels() const
{
    if (!cropRect_)
        return std::nullopt;
    return pixelsUnder(*cropRect_, doc_.image.size());
}

void EditorModel::applyCrop()
{
    if (!cropRect_) {
        setCropRect(std::nullopt);
        return;
    }
    const QRect r = *cropPixels();
    // Also catches a rectangle outside the image, which comes out as 0 x 0.
    if (r.width() < 2 || r.height() < 2) {
        setCropRect(std::nullopt);
        return;
    }
    // A copy of just the kept pixels, so the cropped document holds nothing of the original.
    const QImage cut = doc_.image.copy(r);
    // Checked before recording, so a failed copy leaves the document and the history untouched.
    if (cut.isNull()) {
        setCropRect(std::nullopt);
        return;
    }
    // Keeps annotations over the same picture content: after a crop starting at (40, 30), a point
    // at (50, 50) moves to (10, 20). Those outside the kept area are moved too, not removed.
    const QPointF shift(-r.x(), -r.y());
    record([&](Document& d) {
        d.image = cut;
        for (Annotation& a : d.annotations)
            a.offset(shift);
    });
    setCropRect(std::nullopt);
    setTool(Tool::arrow);
}

// Shares the effect cache with the canvas. A pending crop has no influence until applyCrop() has
// run.
std::optional<QImage> EditorModel::renderFinal() { return Exporter::render(doc_, beautify_, cache_); }
