/*
 * Opens one editor and plays scripted pointer drags on its canvas, logging what the model holds
 * after them. The checks share that editor's document, selection, tool and undo history, so each
 * starts from what the previous ones left. They read annotations from the model again after a
 * drag, because the copies they hold do not follow the edits. Coordinates are fixed to suit the
 * sample picture and its annotations. The editor stays open in the run, where the live checks find
 * it.
 */
#include "selftest/SelfTestEditor.h"

#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "selftest/SelfTestRun.h"
#include "selftest/SelfTestSamples.h"
#include "shell/AppDelegate.h"
#include "shell/AppIcon.h"

#include <QLayout>
#include <QTimer>

namespace {

const QString arrow = QStringLiteral(" → ");

// The annotation drawn last, or none.
std::optional<Annotation> last(const EditorModel &model)
{
    // The result is a copy, since a reference into the list might not survive the edits that
    // follow.
    const QList<Annotation> &annotations = model.doc().annotations;
    return annotations.isEmpty() ? std::nullopt : std::optional(annotations.last());
}

// Finds an annotation again after edits, wherever it now stands in the list; none once it has
// gone.
std::optional<Annotation> withId(const EditorModel &model, const QUuid &id)
{
    const Annotation *annotation = model.doc().find(id);
    return annotation ? std::optional(*annotation) : std::nullopt;
}

// Without an annotation this asks whether nothing is selected, so none against an empty selection
// gives true.
bool isSelected(const EditorModel &model, const std::optional<Annotation> &annotation)
{
    return model.selectedID() == (annotation ? std::optional(annotation->id) : std::nullopt);
}

QString count(const EditorModel &model)
{
    return QString::number(model.doc().annotations.size());
}

// An arrow drawn, bent by its middle node and turned by its tip, then the turn undone and redone.
void arrowWithNodes(const SelfTestRun &run, EditorModel &model, CanvasView &canvas)
{
    model.setTool(Tool::arrow);
    // Settles any layout left pending by the change of tool, so that the drags meet a canvas with
    // its final geometry.
    canvas.window()->layout()->activate();
    const qsizetype before = model.doc().annotations.size();
    canvas.debugDrag({150, 860}, {650, 860});
    const std::optional<Annotation> drawn = last(model);
    // Created means that the list grew by exactly one, that its last entry is an arrow and that
    // this arrow is selected.
    const bool created = model.doc().annotations.size() == before + 1 && drawn
                         && drawn->kind == AnnotationKind::arrow && isSelected(model, drawn);
    // The arrow is read again before each drag, because the drag before it may have moved the
    // nodes. For a straight arrow from (150, 860) to (650, 860) the middle node is pulled from
    // (400, 860) to (400, 700).
    if (const auto a = last(model))
        canvas.debugDrag(a->curveMidpoint(), a->curveMidpoint() - QPointF(0, 160));
    if (const auto a = last(model))
        canvas.debugDrag(a->end, {760, 700});
    // Read after both drags, so the logged middle also reflects the move of the tip and need not
    // lie at y 700.
    const std::optional<Annotation> l = last(model);
    run.note(QStringLiteral("Flecha con nodos: creada=%1 curva=%2 (medio y=%3) punta=%4 anotaciones=%5")
                 .arg(SelfTestLog::boolean(created), SelfTestLog::boolean(l && l->control),
                      SelfTestLog::whole(l ? l->curveMidpoint().y() : 0),
                      SelfTestLog::point(l ? std::optional(l->end) : std::nullopt), count(model)));
    // If the tip's drag is one undo step, the logged tip goes back from about (760, 700) to about
    // (650, 860).
    model.undo();
    const std::optional<Annotation> undone = last(model);
    run.note(QStringLiteral("Deshacer reorientación → punta ")
             + SelfTestLog::point(undone ? std::optional(undone->end) : std::nullopt));
    // Puts the turned tip back, so that the following checks start from the arrow as the drags
    // left it.
    model.redo();
}

// Logs whether a single drag yields a selected step with a pointer, and where the pointer's tip
// ended.
void stepWithPointer(const SelfTestRun &run, EditorModel &model, CanvasView &canvas)
{
    model.setTool(Tool::step);
    canvas.debugDrag({1200, 150}, {1320, 300});
    const std::optional<Annotation> l = last(model);
    run.note(QStringLiteral("Paso con puntero: tipo=%1 puntero=%2 punta=%3 seleccionado=%4")
                 .arg(SelfTestLog::boolean(l && l->kind == AnnotationKind::step),
                      SelfTestLog::boolean(l && l->hasPointer()), SelfTestLog::point(l ? l->pointer : std::nullopt),
                      SelfTestLog::boolean(isSelected(model, l))));
    // The node's position comes from a copy that still matches the document, as nothing has
    // changed since it was taken.
    if (l)
        canvas.debugDrag(l->pointerNode(), {1050, 300});
    const std::optional<Annotation> turned = last(model);
    run.note(QStringLiteral("Puntero reorientado → ") + SelfTestLog::point(turned ? turned->pointer : std::nullopt));
}

// The first callout with a pointer: its tail moved, then its bubble widened by the right edge.
void calloutWidened(const SelfTestRun &run, EditorModel &model, CanvasView &canvas)
{
    model.setTool(Tool::text);
    const QList<Annotation> &annotations = model.doc().annotations;
    const auto callout = std::ranges::find_if(annotations, [](const Annotation &a) {
        return a.kind == AnnotationKind::text && a.pointer;
    });
    if (callout == annotations.end())
        return;
    // Copied out of the list, because the drags below edit the document and the iterator may not
    // stay valid.
    const Annotation c = *callout;
    model.setSelectedID(c.id);
    // Measured before the tail moves; the second drag relies on the bubble staying where it was.
    const QRectF bubble = c.textBubble();
    canvas.debugDrag(c.pointerNode(), {820, 860});
    const QPointF edge(bubble.right(), bubble.center().y());
    // Grips the middle of the right edge and pulls it 60 outwards: a bubble that ends at x 700 is
    // released at x 760.
    canvas.debugDrag(edge, edge + QPointF(60, 0));
    const std::optional<Annotation> c2 = withId(model, c.id);
    // A logged width of 0 means that the callout has gone or has no width of its own.
    run.note(QStringLiteral("Llamada de texto: ancho=%1 (antes %2) puntero=%3 punta=%4")
                 .arg(SelfTestLog::whole(c2 && c2->boxWidth ? *c2->boxWidth : 0), SelfTestLog::whole(bubble.width()),
                      SelfTestLog::boolean(c2 && c2->hasPointer()), SelfTestLog::point(c2 ? c2->pointer : std::nullopt)));
}

// The loop does not stop at the first match, so the last bent arrow in the list wins. When there
// is none, the empty id clears the selection.
void selectLastCurvedArrow(EditorModel &model)
{
    model.setTool(Tool::arrow);
    std::optional<QUuid> curved;
    for (const Annotation &annotation : model.doc().annotations)
        if (annotation.kind == AnnotationKind::arrow && annotation.control)
            curved = annotation.id;
    model.setSelectedID(curved);
}

// The application icon inserted as a picture and enlarged by its bottom-right corner.
void insertedImage(const SelfTestRun &run, EditorModel &model, CanvasView &canvas)
{
    const QImage icon = AppIcon::render(256);
    if (icon.isNull())
        return;
    model.insertImage(icon, {1100, 600});
    const std::optional<Annotation> a = last(model);
    if (!a)
        return;
    const QRectF r0 = a->rect();
    // The target lies 120 to the right of the corner and 40 below it. A square of 256 is thus
    // pulled towards 376 by 296, and the logged size shows what the resize makes of the uneven
    // pull.
    canvas.debugDrag(a->imageCorners()[3], QPointF(r0.right() + 120, r0.bottom() + 40));
    const std::optional<Annotation> resized = last(model);
    // The selection is compared with the id from before the drag, so it also tells whether the
    // same picture stayed selected.
    run.note(QStringLiteral("Imagen insertada: %1%2%3 seleccionada=%4 herramienta=%5")
                 .arg(SelfTestLog::size(r0.size()), arrow,
                      SelfTestLog::size(resized ? resized->rect().size() : QSizeF()),
                      SelfTestLog::boolean(model.selectedID() == a->id), rawValue(model.tool())));
}

// The eraser sweeps the sample's line away, and undo brings it back.
void eraserSweep(const SelfTestRun &run, EditorModel &model, CanvasView &canvas)
{
    model.setTool(Tool::eraser);
    const QString e1 = count(model);
    canvas.debugDrag({80, 780}, {700, 780});
    const QString e2 = count(model);
    // One undo follows the whole sweep, so the last count equals the first when everything it
    // erased comes back in one step.
    model.undo();
    run.note(QStringLiteral("Borrador: %1%2%3; deshacer → %4").arg(e1, arrow, e2, count(model)));
}

void penChosen(const SelfTestRun &run, EditorModel &model)
{
    model.setTool(Tool::pen);
    // The model is the timer's context, so the call is dropped if the model is destroyed within
    // the 300 ms. The line below is logged before the timer fires and shows the state after the
    // first choice.
    QTimer::singleShot(300, &model, [&model] { model.setTool(Tool::pen); });
    run.note(QStringLiteral("Panel de flecha visible: %1; seleccionada=%2 tool=%3")
                 .arg(SelfTestLog::boolean(model.showArrowOptions()),
                      SelfTestLog::boolean(model.selectedID().has_value()), rawValue(model.tool())));
}

} // namespace

namespace SelfTest {

void driveLiveEditor(SelfTestRun &run)
{
    run.note(QStringLiteral("Abriendo editor…"));
    if (const QPointer<AppDelegate> delegate = AppDelegate::shared())
        delegate->openEditor(CaptureResult{run.sample, SelfTestRun::pixelScale, QStringLiteral("Prueba")});
    run.note(QStringLiteral("Editor abierto"));

    const QList<EditorWindowController *> &editors = EditorWindowController::all();
    if (editors.isEmpty())
        return;
    run.editor = editors.last(); // the one just opened: the newest window
    // These references serve for this call; the live checks go through `run.editor` again, since
    // the editor may have closed by then.
    EditorModel &model = *run.editor->model();
    CanvasView &canvas = *run.editor->canvas();
    // The samples come first because later checks look among them: calloutWidened() for a text
    // with a pointer, eraserSweep() for a line.
    for (const Annotation &annotation : sampleAnnotations())
        model.add(annotation);

    // This goes before selectLastCurvedArrow(), which can then find the arrow bent here.
    arrowWithNodes(run, model, canvas);
    stepWithPointer(run, model, canvas);
    calloutWidened(run, model, canvas);
    selectLastCurvedArrow(model);
    insertedImage(run, model, canvas);
    eraserSweep(run, model, canvas);
    penChosen(run, model);
}

} // namespace SelfTest
