#pragma once

#include "document/Annotation.h"
#include "document/Document.h"
#include "document/Tool.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>
#include <utility>

class CanvasPoints;
class EditorModel;

// One press, drag and release of the primary button over the canvas, turned into edits of the
// model by the current tool: drafts of new shapes, moves, node drags, erasing, steps and the
// crop rectangle. It takes view points and works on image points through the canvas's map.
// Text is not typed here: a press that starts or re-opens a text asks for it by signal.
class CanvasGesture : public QObject {
    Q_OBJECT

public:
    CanvasGesture(EditorModel *model, const CanvasPoints *points, QObject *parent = nullptr);

    // The tools with which the selected annotation's nodes are drawn and can be grabbed.
    static bool isNodeTool(Tool tool);

    // The shape being dragged out, drawn over the document until the release.
    const std::optional<Annotation> &draft() const { return m_draft; }

    void press(QPointF at, int clickCount);
    void drag(QPointF at, Qt::KeyboardModifiers modifiers);
    void release();

signals:
    // A press of the text tool on empty canvas, at an image point.
    void newTextRequested(QPointF at);
    // A press that opens a stored text for typing.
    void textEditRequested(const Annotation &annotation);

private:
    // One edit node of the selected annotation.
    struct Node {
        enum class Kind { corner, start, end, curve, pointer, left, right };
        Kind kind;
        // Into Annotation::imageCorners() for a corner; the opposite corner is 3 - corner.
        int corner = 0;
        friend bool operator==(const Node &, const Node &) = default;
    };

    static QList<std::pair<Node, QPointF>> editNodes(const Annotation &annotation);
    bool grabNode(QPointF at, int clickCount);
    void pressWithTool(QPointF p, int clickCount);
    void grabWhole(const Annotation &annotation, QPointF p);
    void startDraft(Tool tool, QPointF p);
    void placeStep(QPointF p);
    void pressCrop(QPointF p, int clickCount);
    void dragWithTool(QPointF p, bool shift);
    void extendStroke(QPointF p, bool shift);
    void dragCrop(QPointF p, bool shift);
    void applyNodeRule(Annotation &annotation, QPointF p, bool shift) const;
    void releaseWithTool();
    void finishDraft();
    std::optional<Annotation> topAnnotation(QPointF p) const;
    void erase(QPointF p);
    std::optional<Annotation> selectedCurvable() const;
    void moveSelected(QPointF p);
    void updateSelected(const std::function<void(Annotation &)> &change);

    EditorModel *m_model;
    const CanvasPoints *m_points;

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
};
