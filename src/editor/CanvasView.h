#pragma once

#include "document/Annotation.h"
#include "document/Document.h"
#include "document/Tool.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class EditorModel;
class HoverInfo;
class InlineTextField;
class QMimeData;
namespace Renderer {
struct Overlay;
}

// The drawing surface of one editor: it shows the model's document scaled to fit and centred
// between its insets, drawn through the one renderer with the editor's overlay, publishes the
// colour under the pointer and the zoom, and turns keys, the pointer and typed text into edits.
//
// The view maps three coordinate systems: its own view points (top-left origin, y down), the
// pixels of the composition (the image grown by the beautify margin) and image points, the
// pixels of the document's image in which every annotation and position of the model is given.
class CanvasView : public QWidget {
    Q_OBJECT

public:
    explicit CanvasView(EditorModel *model, QWidget *parent = nullptr);
    ~CanvasView() override;

    EditorModel *model() const { return m_model; }
    HoverInfo *hover() const { return m_hover; }

    // View points kept free around the composition, for the window's title bar and docked
    // palette. A change shows at the next redraw.
    qreal topInset() const { return m_topInset; }
    void setTopInset(qreal inset);
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);
    qreal leftInset() const { return m_leftInset; }
    void setLeftInset(qreal inset);
    qreal rightInset() const { return m_rightInset; }
    void setRightInset(qreal inset);

    // View points per composition pixel: the composition fits inside the insets, and is never
    // shown larger than the capture's own size.
    qreal viewScale() const;
    // The image point under a view point, and back.
    QPointF imagePoint(QPointF viewPoint) const;
    QPointF viewPoint(QPointF imagePoint) const;

    // Ends inline typing, applying the text as one undo step (or removing an emptied text);
    // nothing when no text is being typed. The window calls it before undo, copy, save and
    // closing, so a pending text is never lost.
    void commitText();

    // The image point under the middle of the usable area, where a pasted picture goes.
    QPointF visibleImageCenter() const;
    // The pictures of a clipboard or a drag, possibly none, handed to `answer` on the GUI thread
    // unless `context` is gone by then: the first image of every readable local image file,
    // decoded off the GUI thread, or, when it names no local file, its image data at once.
    static void images(const QMimeData *mime, QObject *context, std::function<void(const QList<QImage> &)> answer);
    // Inserts the clipboard's picture at the visible centre, or beeps when it holds none.
    void paste();

    // Replays one straight drag of the primary button between two image points through the
    // pointer handlers, for the built-in self-test. Ignored while the canvas is not shown.
    void debugDrag(QPointF from, QPointF to);

protected:
    // What the renderer is asked to add for the editor: the draft or the text being typed, the
    // selection box or the nodes, the pending crop.
    Renderer::Overlay overlay() const;

    // Starts typing a new text at an image point.
    void beginNewText(QPointF at);
    // Starts re-editing a stored text annotation: it is hidden behind the field and unselected.
    void editExistingText(const Annotation &annotation);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Drags with the primary button go to the tools; moves without a button update the hover
    // readout.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Dragged image files and images are let in, and dropped they become image annotations
    // once decoded; a drop that brings none says so in a toast.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // One edit node of the selected annotation.
    struct Node {
        enum class Kind { corner, start, end, curve, pointer, left, right };
        Kind kind;
        // Into Annotation::imageCorners() for a corner; the opposite corner is 3 - corner.
        int corner = 0;
        friend bool operator==(const Node &, const Node &) = default;
    };

    // The tools with which the selected annotation's nodes are drawn and can be grabbed.
    static bool isNodeTool(Tool tool);

    // View point of the composition's top-left corner.
    QPointF viewOrigin() const;
    QSizeF compositionSize() const;
    QRectF imageRect() const;

    void insetsChanged();
    void modelChanged();
    void updateCursor();

    // Drawing.
    // One horizontal strip of the composition, in device pixels, and what was drawn into it.
    struct Band {
        QRect rect;
        QImage image;
    };
    // What a kept frame was drawn from.
    struct FrameKey {
        quint64 modelVersion;
        QRect area;
        qreal ratio;
        friend bool operator==(const FrameKey &, const FrameKey &) = default;
    };
    void drawBackdrop(QPainter &painter, const QRectF &frame, qreal ratio);
    void drawComposition(QPainter &painter, const QRectF &frame, const QRect &dirty);
    QList<Band> renderBands(const QRect &area, const QRectF &frame, qreal ratio);
    bool prepareEffects(const Document &doc, const Renderer::Overlay &overlay);
    static Document reaching(const Document &doc, const QRectF &area, qreal pointScale);
    void publishZoom();

    // Hover readout.
    void updateHover(QPointF viewPoint);

    // Pointer gestures. The handlers take view points; the tools work on image points p.
    static QList<std::pair<Node, QPointF>> editNodes(const Annotation &annotation);
    void press(QPointF at, int clickCount);
    bool grabNode(QPointF at, int clickCount);
    void pressWithTool(QPointF p, int clickCount);
    void grabWhole(const Annotation &annotation, QPointF p);
    void startDraft(Tool tool, QPointF p);
    void placeStep(QPointF p);
    void pressCrop(QPointF p, int clickCount);
    void drag(QPointF at, Qt::KeyboardModifiers modifiers);
    void dragWithTool(QPointF p, bool shift);
    void extendStroke(QPointF p, bool shift);
    void dragCrop(QPointF p, bool shift);
    void applyNodeRule(Annotation &annotation, QPointF p, bool shift) const;
    void release();
    void releaseWithTool();
    void finishDraft();
    std::optional<Annotation> topAnnotation(QPointF p) const;
    void erase(QPointF p);
    std::optional<Annotation> selectedCurvable() const;
    void moveSelected(QPointF p);
    void updateSelected(const std::function<void(Annotation &)> &change);

    // Keys.
    bool nudge(const QKeyEvent *event);
    void escape();
    bool typeCommand(const QKeyEvent *event);

    // Inline text.
    void showTextField(const Annotation &annotation);
    void layoutTextField();
    std::optional<Annotation> editingPreview() const;
    void cancelText();
    void closeTextField();

    EditorModel *m_model;
    HoverInfo *m_hover;
    qreal m_topInset = 16;
    qreal m_bottomInset = 92;
    qreal m_leftInset = 28;
    qreal m_rightInset = 28;

    // Pointer gesture state.
    std::optional<Annotation> m_draft;
    std::optional<QPointF> m_dragStart;
    std::optional<Document> m_moveSnapshot;
    std::optional<QPointF> m_moveLast;
    bool m_moved = false;
    std::optional<QPointF> m_cropStart;
    std::optional<Node> m_nodeDrag;
    bool m_bodyDrag = false;
    // The corner an image is resized against, fixed at the press.
    std::optional<QPointF> m_cornerAnchor;
    // The tool the press was handled with; its release rule ends the gesture.
    Tool m_gestureTool = Tool::arrow;
    // The press landed inside the pending crop rectangle, which stays until the pointer moves.
    bool m_cropKept = false;

    // Inline text: the field and the annotation being typed are set and cleared together.
    QPointer<InlineTextField> m_textField;
    std::optional<Annotation> m_editingTemplate;
    // The stored text being re-edited; nothing for a new text.
    std::optional<QUuid> m_editingID;
    QPointF m_editingOrigin;

    Tool m_lastTool;
    // The zoom on its way to the readout.
    std::optional<int> m_publishedZoom;

    // Counts the model's changes.
    quint64 m_modelVersion = 0;
    // The composition as last drawn while nothing of the canvas's own lay over it.
    QList<Band> m_frame;
    std::optional<FrameKey> m_frameKey;

    // The shadow, card and checkerboard under the composition, drawn once per frame size.
    QPixmap m_backdrop;
    QString m_backdropKey;
};
