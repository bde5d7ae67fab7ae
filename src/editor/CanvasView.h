#pragma once

#include "document/Annotation.h"
#include "document/Tool.h"
#include "editor/CanvasFrameCache.h"
#include "editor/CanvasPoints.h"

#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QWidget>

#include <optional>

class CanvasGesture;
class CanvasTextSession;
class EditorModel;
class HoverInfo;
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
class CanvasView : public QWidget, public CanvasPoints {
    Q_OBJECT

public:
    explicit CanvasView(EditorModel *model, QWidget *parent = nullptr);
    ~CanvasView() override;

    EditorModel *model() const { return m_model; }
    HoverInfo *hover() const { return m_hover; }

    // View points kept free around the composition, for the window's title bar and docked
    // palette. A change shows at the next redraw.
    const QMarginsF &insets() const { return m_insets; }
    void setInsets(const QMarginsF &insets);

    // View points per composition pixel: the composition fits inside the insets, and is never
    // shown larger than the capture's own size.
    qreal viewScale() const override;
    // The image point under a view point, and back.
    QPointF imagePoint(QPointF viewPoint) const override;
    QPointF viewPoint(QPointF imagePoint) const override;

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
    // While a text is being typed, the clipboard's text goes into it instead.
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
    // View point of the composition's top-left corner.
    QPointF viewOrigin() const;
    QSizeF compositionSize() const;
    QRectF imageRect() const;

    CanvasScene scene() const;
    // Asks for a repaint of what changed since the last request.
    void repaintChanges();
    void modelChanged();
    void updateCursor();
    void publishZoom();
    void updateHover(QPointF viewPoint);
    void press(QPointF at, int clickCount);

    // Keys.
    bool nudge(const QKeyEvent *event);
    void escape();
    bool typeCommand(const QKeyEvent *event);

    EditorModel *m_model;
    HoverInfo *m_hover;
    QMarginsF m_insets{28, 16, 28, 92};
    CanvasGesture *m_gesture;
    CanvasTextSession *m_text;
    CanvasFrameCache m_frame;
    // The scene as of the last repaint asked for.
    CanvasScene m_requested;

    Tool m_lastTool;
    // The zoom on its way to the readout.
    std::optional<int> m_publishedZoom;
};
