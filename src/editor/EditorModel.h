#pragma once

#include "capture/CaptureResult.h"
#include "document/Annotation.h"
#include "document/BeautifySettings.h"
#include "document/Document.h"
#include "document/EffectCache.h"
#include "document/Tool.h"
#include "services/PaletteEdge.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QUuid>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

class Settings;

// The editing state of one editor window: the document, the current tool and style, the
// selection, the pending crop, the beautify frame and the undo history. The canvas and the
// window's controls read and assign it; every assignment emits changed(), also one that stores
// the value already held. Subscribers that redraw connect with Qt::QueuedConnection.
//
// The style (colour, width, arrow style, handwriting, callout, palette edge, palette hidden) is
// read from the settings once, at creation, and written back on every assignment, so the next
// editor starts where the user left off.
class EditorModel : public QObject {
    Q_OBJECT

public:
    using DocumentChange = std::function<void(Document&)>;
    using AnnotationChange = std::function<void(Annotation&)>;

    // The preset buttons and the slider of the stroke width, in screen points.
    static constexpr std::array<qreal, 3> widths = {2, 4, 7};
    static constexpr std::pair<qreal, qreal> strokeRange = {1, 20};
    // Snapshots the undo history keeps at most.
    static constexpr int historyLimit = 200;

    EditorModel(const CaptureResult& shot, Settings& settings, QObject* parent = nullptr);

    const Document& doc() const { return doc_; }
    // The settings this editor starts from and writes its style back to; the window's
    // controls store their own choices there too.
    Settings& settings() const { return settings_; }

    Tool tool() const { return tool_; }
    void setTool(Tool tool);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

    // In screen points; new annotations get lineWidth().
    qreal strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(qreal width);

    ArrowStyle arrowStyle() const { return arrowStyle_; }
    void setArrowStyle(ArrowStyle style);

    bool handwritten() const { return handwritten_; }
    void setHandwritten(bool on);

    bool showArrowOptions() const { return showArrowOptions_; }
    void setShowArrowOptions(bool on);

    bool filled() const { return filled_; }
    void setFilled(bool on);

    bool calloutText() const { return calloutText_; }
    void setCalloutText(bool on);

    BlurStyle blurStyle() const { return blurStyle_; }
    void setBlurStyle(BlurStyle style);

    const BeautifySettings& beautify() const { return beautify_; }
    void setBeautify(const BeautifySettings& beautify);

    // May name an annotation the document no longer holds; look it up before use.
    const std::optional<QUuid>& selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<QUuid> id);

    // In image pixels.
    const std::optional<QRectF>& cropRect() const { return cropRect_; }
    void setCropRect(std::optional<QRectF> rect);

    PaletteEdge paletteEdge() const { return paletteEdge_; }
    void setPaletteEdge(PaletteEdge edge);

    bool toolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden);

    int undoCount() const { return undoCount_; }
    int redoCount() const { return redoCount_; }

    EffectCache& cache() { return cache_; }
    const std::optional<QString>& suggestedName() const { return suggestedName_; }

    // Sizes in image pixels for new annotations.
    qreal lineWidth() const;
    qreal fontSize() const;
    qint64 nextStepNumber() const;

    // Applies the change as one undoable step.
    void commit(const DocumentChange& change);
    // For the intermediate positions of a drag: no undo step.
    void updateWithoutUndo(const DocumentChange& change);
    // Records the document as it was when a drag began, making the whole drag one step.
    void pushUndoCheckpoint(Document snapshot);
    void undo();
    void redo();

    void add(Annotation annotation);
    // Adds the image centred on `at` at its natural size for this document, never enlarged and
    // at most 45 % of the document's width and height, then selects it.
    void insertImage(const QImage& image, QPointF at, qreal sourceScale = 1);
    void deleteSelected();
    void clearAnnotations();
    // Applies the change to the selected annotation as one undoable step; records nothing when
    // it leaves the annotation as it was. Between beginRestyle() and endRestyle(), while a
    // continuous control is dragged, changes apply at once and endRestyle() records them all as
    // one step. Any other step, undo or redo ends an open restyle first.
    void restyleSelected(const AnnotationChange& change);
    void beginRestyle();
    void endRestyle();
    // The style controls' one rule: the value becomes the style of new annotations, then that
    // of the selected annotation where it applies, under the restyle's undo rules. A width or
    // an arrow style given to the arrow options reaches a selected arrow only.
    void applyColor(const QColor& color);
    void applyStrokeWidth(qreal width, std::optional<AnnotationKind> only = std::nullopt);
    void applyArrowStyle(ArrowStyle style);
    void applyFilled(bool on);
    void applyHandwritten(bool on);
    // Turning the callout on also fills what is drawn next; turning it off keeps a bubble filled.
    void applyCalloutText(bool on);
    // The whole pixels of the image that applyCrop() would keep, clipped to the image.
    std::optional<QRect> cropPixels() const;
    // Crops to the pending crop rectangle, or drops one too small to use.
    void applyCrop();

    // The flattened image with this editor's frame, for copy, save and pin; nothing when no
    // bitmap can be made.
    std::optional<QImage> renderFinal();

signals:
    void changed();
    void paletteEdgeChanged(PaletteEdge edge);
    void toolbarHiddenChanged(bool hidden);

private:
    template <typename T>
    void assign(T& field, T value);
    void record(const DocumentChange& change);
    void pushUndo(Document snapshot);
    void publishCounts();
    void applyToolRule(Tool previous);

    Settings& settings_;
    Document doc_;
    Tool tool_ = Tool::arrow;
    QColor color_;
    qreal strokeWidth_;
    ArrowStyle arrowStyle_;
    bool handwritten_;
    bool showArrowOptions_ = true;
    bool filled_ = false;
    bool calloutText_;
    BlurStyle blurStyle_ = BlurStyle::pixelate;
    BeautifySettings beautify_;
    std::optional<QUuid> selectedID_;
    std::optional<QRectF> cropRect_;
    PaletteEdge paletteEdge_;
    bool toolbarHidden_;
    int undoCount_ = 0;
    int redoCount_ = 0;
    EffectCache cache_;
    std::optional<QString> suggestedName_;
    // The document as an open restyle found it, and whether the restyle has changed it since.
    std::optional<Document> restyleStart_;
    bool restyleChanged_ = false;
    std::deque<Document> undoStack_;
    std::deque<Document> redoStack_;
};
