/*
 * Checks the model's undo history: which operations record a step, what undo and redo restore, how
 * long the history may grow and when it lets go of images. It also covers the results of cropping,
 * inserting pictures and the final rendering. Tests start from a bare model or from Scene, note
 * the undo count, run an operation and compare counts and whole documents. Scene's own two add()
 * calls are already in its history, so counts there are taken relative to the start.
 */
#include "../PrivateHome.h"
#include "ModelFixture.h"

#include "editor/EditorModel.h"
#include "services/Settings.h"

#include <QSignalSpy>
#include <QTest>

// A namespace-scope object is built before main and destroyed after it, so it outlives the models
// that the tests create.
const PrivateHome privateHome;

using Operation = std::function<void(EditorModel&)>;
// Table columns hold only declared metatypes, and Qt Test checks each streamed value against the
// type of its column. A lambda has a type of its own, which is why the rows wrap theirs in
// Operation.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(std::optional<QRectF>)

class EditorModelUndoTest : public QObject {
    Q_OBJECT

private slots:
    void eachOperationIsOneStep_data();
    void eachOperationIsOneStep();
    void operationsWithNothingToDo_data();
    void operationsWithNothingToDo();
    void restyleGestureIsOneStep();
    void stepDuringRestyleEndsIt();
    void deleteWithDanglingSelection();
    void clearKeepsSelection();
    void dragIsOneStep();
    void historyIsCapped();
    void checkpointsAreCapped();
    void newStepEmptiesRedo();
    void selectionAfterUndoAndRedo();
    void insertImageSize_data();
    void insertImageSize();
    void insertImageSelectsIt();
    void crop_data();
    void crop();
    void cropMovesAnnotations();
    void cropKeepsNoExtraPixels();
    void historyReleasesImages();
    void renderFinalDrawsDocumentAndFrame();
};

namespace {

// A 200 x 100 document holding two rectangles, the second one selected, and a pending crop.
struct Scene {
    EditorModel model{makeShot(200, 100), Settings::shared()};
    QUuid firstID;
    QUuid secondID;

    Scene()
    {
        model.add(makeRect({5, 5}));
        model.add(makeRect({150, 80}, {190, 95}));
        // The ids are read back from the document after adding, so they are the ones that undo and
        // redo have to restore.
        firstID = model.doc().annotations[0].id;
        secondID = model.doc().annotations[1].id;
        // The tool has to come first: a switch to crop drops the selection, so choosing it last
        // would undo the next line.
        model.setTool(Tool::crop);
        model.setSelectedID(secondID);
        // Deliberately fractional and inside the document, so applying it must round to whole
        // pixels; the kept area is 100 x 51 from (10, 20).
        model.setCropRect(QRectF(10.3, 20.7, 99.2, 50.1));
    }
};

} // namespace

// The operations rely on what Scene provides: at least one annotation, a valid selection and a
// usable crop. Without these, several would have nothing to do and record no step.
void EditorModelUndoTest::eachOperationIsOneStep_data()
{
    QTest::addColumn<Operation>("operation");

    QTest::newRow("commit") << Operation([](EditorModel& m) {
        m.commit([](Document& d) { d.annotations[0].text = QStringLiteral("¡hola!"); });
    });
    QTest::newRow("add") << Operation([](EditorModel& m) { m.add(makeRect({1, 2})); });
    QTest::newRow("insertImage") << Operation([](EditorModel& m) {
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::green);
        m.insertImage(picture, {50, 50});
    });
    QTest::newRow("deleteSelected") << Operation([](EditorModel& m) { m.deleteSelected(); });
    QTest::newRow("clearAnnotations") << Operation([](EditorModel& m) { m.clearAnnotations(); });
    QTest::newRow("restyleSelected") << Operation([](EditorModel& m) {
        // The rectangles are red, so yellow is a real change; setting red again would record
        // nothing.
        m.restyleSelected([](Annotation& a) { a.color = QColor(Qt::yellow); });
    });
    QTest::newRow("applyCrop") << Operation([](EditorModel& m) { m.applyCrop(); });
}

// Every operation records exactly one step, and undo and redo bring back whole documents, ids
// and image included.
void EditorModelUndoTest::eachOperationIsOneStep()
{
    QFETCH(Operation, operation);
    Scene scene;
    EditorModel& model = scene.model;
    // A copy by value, since doc() follows the model and would show the new state after the
    // operation.
    const Document before = model.doc();
    const int steps = model.undoCount();

    operation(model);
    const Document after = model.doc();
    QCOMPARE(model.undoCount(), steps + 1);
    QCOMPARE(model.redoCount(), 0);
    // Without a visible change, the comparisons after undo and redo would pass even if neither did
    // anything.
    QVERIFY(!sameDocument(before, after));

    model.undo();
    QVERIFY(sameDocument(model.doc(), before));
    QCOMPARE(model.undoCount(), steps);
    QCOMPARE(model.redoCount(), 1);

    model.redo();
    QVERIFY(sameDocument(model.doc(), after));
    QCOMPARE(model.undoCount(), steps + 1);
    QCOMPARE(model.redoCount(), 0);
}

// `prepare` brings the model into the state in which `operation` has nothing to do. The restyles
// must notice this in different ways: no selection, an id no annotation has, and a value the
// annotation already holds.
void EditorModelUndoTest::operationsWithNothingToDo_data()
{
    QTest::addColumn<Operation>("prepare");
    QTest::addColumn<Operation>("operation");

    const Operation none = [](EditorModel&) {};
    const Operation select = [](EditorModel& m) { m.setSelectedID(QUuid::createUuid()); };
    QTest::newRow("undo, empty history") << none << Operation([](EditorModel& m) { m.undo(); });
    QTest::newRow("redo, empty history") << none << Operation([](EditorModel& m) { m.redo(); });
    QTest::newRow("delete, no selection") << none << Operation([](EditorModel& m) { m.deleteSelected(); });
    QTest::newRow("clear, no annotations") << none << Operation([](EditorModel& m) { m.clearAnnotations(); });
    QTest::newRow("restyle, no selection") << none << Operation([](EditorModel& m) {
        m.restyleSelected([](Annotation& a) { a.lineWidth = 9; });
    });
    QTest::newRow("restyle, selection gone") << select << Operation([](EditorModel& m) {
        m.restyleSelected([](Annotation& a) { a.lineWidth = 9; });
    });
    // Adding the rectangle records a step of its own, which the test leaves out by counting only
    // after `prepare`.
    const Operation selectRect = [](EditorModel& m) {
        m.add(makeRect({1, 1}));
        m.setSelectedID(m.doc().annotations[0].id);
    };
    QTest::newRow("restyle, same value") << selectRect << Operation([](EditorModel& m) {
        m.restyleSelected([](Annotation& a) { a.color = QColor(Qt::red); });
    });
    // Opening and closing a gesture is not a change in itself: the width is already 4, so
    // endRestyle() has no step to record.
    QTest::newRow("restyle gesture, same value") << selectRect << Operation([](EditorModel& m) {
        m.beginRestyle();
        m.restyleSelected([](Annotation& a) { a.lineWidth = 4; });
        m.endRestyle();
    });
}

void EditorModelUndoTest::operationsWithNothingToDo()
{
    QFETCH(Operation, prepare);
    QFETCH(Operation, operation);
    EditorModel model(makeShot(20, 20), Settings::shared());
    prepare(model);
    const int steps = model.undoCount();
    // Created after `prepare`, whose own signals would otherwise be counted.
    QSignalSpy changed(&model, &EditorModel::changed);

    operation(model);

    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.undoCount(), steps);
}

// A continuous control's many values are one step, and undo goes back to before the gesture.
void EditorModelUndoTest::restyleGestureIsOneStep()
{
    Scene scene;
    EditorModel& model = scene.model;
    const Document before = model.doc();
    const int steps = model.undoCount();

    model.beginRestyle();
    // The hue runs from 10 to 300. Each value reaches the document at once, but the undo count
    // stays put until endRestyle() records a single step.
    for (int i = 1; i <= 30; ++i)
        model.restyleSelected([i](Annotation& a) { a.color = QColor::fromHsv(i * 10, 255, 255); });
    QCOMPARE(model.undoCount(), steps);
    QCOMPARE(model.doc().annotations[1].color, QColor::fromHsv(300, 255, 255));
    model.endRestyle();
    QCOMPARE(model.undoCount(), steps + 1);

    // One undo has to pass over all 30 colours and restore the original one, not the value before
    // the last.
    model.undo();
    QVERIFY(sameDocument(model.doc(), before));
}

// A step made while a restyle is open comes after the restyle's own step.
void EditorModelUndoTest::stepDuringRestyleEndsIt()
{
    Scene scene;
    EditorModel& model = scene.model;
    const int steps = model.undoCount();

    model.beginRestyle();
    model.restyleSelected([](Annotation& a) { a.lineWidth = 11; });
    model.add(makeRect({1, 2}));
    model.restyleSelected([](Annotation& a) { a.lineWidth = 12; });
    // Three steps: add() first closes the open gesture, which records width 11, then records
    // itself. The second restyle comes after the gesture has ended, so it is a step of its own.
    QCOMPARE(model.undoCount(), steps + 3);
    // The gesture is already closed, so ending it again must not add a step.
    model.endRestyle();
    QCOMPARE(model.undoCount(), steps + 3);

    // The first undo takes back width 12, the second the added rectangle. What remains is the step
    // of the gesture, with two annotations and width 11.
    model.undo();
    model.undo();
    QCOMPARE(model.doc().annotations.size(), 2);
    QCOMPARE(model.doc().annotations[1].lineWidth, 11);
}

// Deleting differs from restyling when the selected id is in no annotation: a step is recorded
// although the document stays the same, and the stale selection is cleared.
void EditorModelUndoTest::deleteWithDanglingSelection()
{
    Scene scene;
    EditorModel& model = scene.model;
    model.setSelectedID(QUuid::createUuid());
    const Document before = model.doc();
    const int steps = model.undoCount();

    model.deleteSelected();

    QCOMPARE(model.undoCount(), steps + 1);
    QVERIFY(sameDocument(model.doc(), before));
    QVERIFY(!model.selectedID());
}

// Clearing removes the annotations but leaves the selected id as it was, so code that uses the
// selection must cope with an id the document no longer has.
void EditorModelUndoTest::clearKeepsSelection()
{
    Scene scene;
    scene.model.clearAnnotations();
    QVERIFY(scene.model.doc().annotations.empty());
    QCOMPARE(scene.model.selectedID(), std::optional(scene.secondID));
}

// The canvas's drag: intermediate positions record nothing, the checkpoint makes it one step.
void EditorModelUndoTest::dragIsOneStep()
{
    Scene scene;
    EditorModel& model = scene.model;
    // Taking back the second rectangle leaves one step to redo, which lets the test see when the
    // redo history is emptied.
    model.undo();
    const Document atPress = model.doc();
    const int steps = model.undoCount();

    for (int i = 1; i <= 5; ++i)
        model.updateWithoutUndo([](Document& d) { d.annotations[0].offset(QPointF(3, 0)); });
    // Moving without undo changes the document but neither side of the history. Five moves of 3
    // take x from 5 to 20.
    QCOMPARE(model.undoCount(), steps);
    QCOMPARE(model.redoCount(), 1);
    QCOMPARE(model.doc().annotations[0].start, QPointF(20, 5));

    // Records the document from before the drag as the step to return to. The current document
    // keeps its moved rectangle, and the redo history is emptied here, not during the moves.
    model.pushUndoCheckpoint(atPress);
    QCOMPARE(model.undoCount(), steps + 1);
    QCOMPARE(model.redoCount(), 0);
    QCOMPARE(model.doc().annotations[0].start, QPointF(20, 5));

    model.undo();
    QVERIFY(sameDocument(model.doc(), atPress));
}

void EditorModelUndoTest::historyIsCapped()
{
    EditorModel model(makeShot(20, 20), Settings::shared());
    // The commits set the scale to 1, 2 and so on up to 201. With room for 200 steps, the oldest
    // one, which led back to the untouched document, is dropped.
    for (int i = 1; i <= 201; ++i)
        model.commit([i](Document& d) { d.pixelScale = i; });
    QCOMPARE(model.undoCount(), 200);

    // From 201, two hundred undos end at 1, the result of the first commit, and each of them can
    // be redone.
    for (int i = 0; i < 200; ++i)
        model.undo();
    QCOMPARE(model.doc().pixelScale, 1.0);
    QCOMPARE(model.undoCount(), 0);
    QCOMPARE(model.redoCount(), 200);

    QSignalSpy changed(&model, &EditorModel::changed);
    model.undo();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.doc().pixelScale, 1.0);
}

// Every drag ends in a checkpoint; they are capped like steps so a long session stays bounded.
void EditorModelUndoTest::checkpointsAreCapped()
{
    EditorModel model(makeShot(20, 20), Settings::shared());
    // The snapshots carry scales 1 to 300, while the model's own document does not change; only
    // the history grows.
    for (int i = 1; i <= 300; ++i) {
        Document snapshot = model.doc();
        snapshot.pixelScale = i;
        model.pushUndoCheckpoint(snapshot);
    }
    QCOMPARE(model.undoCount(), 200);
    model.commit([](Document& d) { d.pixelScale = 7; });
    QCOMPARE(model.undoCount(), 200);
    // The first undo takes back the commit and the second reaches the newest checkpoint, 300. So
    // it is the oldest checkpoints that are dropped at the cap, not the latest.
    model.undo();
    model.undo();
    QCOMPARE(model.doc().pixelScale, 300.0);
}

void EditorModelUndoTest::newStepEmptiesRedo()
{
    Scene scene;
    EditorModel& model = scene.model;
    // Scene's two add() calls are taken back, which leaves two steps to redo. A new step starts
    // another course of edits, so both must go, and redo() then does nothing and sends no signal.
    model.undo();
    model.undo();
    QCOMPARE(model.redoCount(), 2);
    model.add(makeRect({3, 3}));
    QCOMPARE(model.redoCount(), 0);
    QSignalSpy changed(&model, &EditorModel::changed);
    model.redo();
    QCOMPARE(changed.count(), 0);
}

void EditorModelUndoTest::selectionAfterUndoAndRedo()
{
    Scene scene;
    EditorModel& model = scene.model;
    // This takes back the add() of the selected rectangle, and the selection is empty afterwards.
    model.undo();
    QVERIFY(!model.selectedID());

    // Redo keeps whatever is selected then, even an id the restored document lacks.
    const QUuid other = QUuid::createUuid();
    model.setSelectedID(other);
    model.redo();
    QCOMPARE(model.selectedID(), std::optional(other));
    // One undo and one redo leave nothing more to redo, so the next call must not touch the
    // selection.
    model.setSelectedID(scene.firstID);
    model.redo();
    QCOMPARE(model.selectedID(), std::optional(scene.firstID));
}

// A small picture is sized by the document's scale over its own: 100 wide at source scale 1 gives
// 100 x 2 / 1 = 200, at source scale 2 it stays 100, and a source scale below 1 counts as 1. Both
// large rows end at 450 wide, 45% of the document, whatever their source scale, and keep their 4:3
// shape: 450 x 3/4 = 337.5.
void EditorModelUndoTest::insertImageSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<qreal>("sourceScale");
    QTest::addColumn<QSizeF>("placed");

    QTest::newRow("large, scale 2") << QSize(4000, 3000) << 2.0 << QSizeF(450, 337.5);
    QTest::newRow("large, scale 0.5") << QSize(4000, 3000) << 0.5 << QSizeF(450, 337.5);
    QTest::newRow("small, scale 1") << QSize(100, 50) << 1.0 << QSizeF(200, 100);
    QTest::newRow("small, scale 0.5 counts as 1") << QSize(100, 50) << 0.5 << QSizeF(200, 100);
    QTest::newRow("small, scale 2") << QSize(100, 50) << 2.0 << QSizeF(100, 50);
}

// The document is 1000 x 800 pixels at pixel scale 2.
void EditorModelUndoTest::insertImageSize()
{
    QFETCH(QSize, picture);
    QFETCH(qreal, sourceScale);
    QFETCH(QSizeF, placed);
    EditorModel model(makeShot(1000, 800, 2), Settings::shared());
    QImage image(picture, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);

    // Close enough to the corner that the large picture sticks out: 450 wide around 900 runs from
    // 675 to 1125, past the edge at 1000. It must stay centred on the point and not be pushed
    // inside.
    const QPointF centre(900, 100);
    model.insertImage(image, centre, sourceScale);

    const Annotation& a = model.doc().annotations.back();
    QCOMPARE(a.kind, AnnotationKind::image);
    QCOMPARE(QSizeF(a.end.x() - a.start.x(), a.end.y() - a.start.y()), placed);
    QCOMPARE((a.start + a.end) / 2, centre);
    QCOMPARE(a.lineWidth, model.lineWidth());
    // The same cache key means that the annotation holds the picture at its full resolution; only
    // its rectangle is made smaller.
    QCOMPARE(a.image->cacheKey(), image.cacheKey());
}

void EditorModelUndoTest::insertImageSelectsIt()
{
    Scene scene;
    EditorModel& model = scene.model;
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);

    // Scene has the crop tool and a pending crop, so this shows that inserting switches to select,
    // drops the crop and replaces the old selection with the new image.
    model.insertImage(image, {20, 20});
    QCOMPARE(model.tool(), Tool::select);
    QVERIFY(!model.cropRect());
    QCOMPARE(model.selectedID(), std::optional(model.doc().annotations.back().id));

    model.undo();
    QCOMPARE(model.doc().annotations.size(), qsizetype(2));
    QVERIFY(!model.selectedID());
}

// A null `kept` stands for a crop that is refused. The fractional row rounds outwards: 10.3 to
// 109.5 becomes 10 to 110, and 20.7 to 70.8 becomes 20 to 71, hence 100 x 51. A negative size is
// turned round, so x 60 with width -40 starts at 20.
void EditorModelUndoTest::crop_data()
{
    QTest::addColumn<std::optional<QRectF>>("cropRect");
    QTest::addColumn<QRect>("kept");

    QTest::newRow("fractional") << std::optional(QRectF(10.3, 20.7, 99.2, 50.1)) << QRect(10, 20, 100, 51);
    QTest::newRow("half outside") << std::optional(QRectF(150, -30, 100, 60)) << QRect(150, 0, 50, 30);
    QTest::newRow("drawn backwards") << std::optional(QRectF(60, 50, -40, -20)) << QRect(20, 30, 40, 20);
    QTest::newRow("width 1") << std::optional(QRectF(10, 10, 1, 50)) << QRect();
    QTest::newRow("outside") << std::optional(QRectF(300, 10, 50, 50)) << QRect();
    // These coordinates do not fit in an int, so the rectangle must be cut to the document before
    // it is converted to whole pixels.
    QTest::newRow("covers it all") << std::optional(QRectF(-1e12, -1e12, 3e12, 3e12)) << QRect(0, 0, 200, 100);
    QTest::newRow("none") << std::optional<QRectF>() << QRect();
}

// The document is 200 x 100; a crop too small to use only drops the rectangle.
void EditorModelUndoTest::crop()
{
    QFETCH(std::optional<QRectF>, cropRect);
    QFETCH(QRect, kept);
    EditorModel model(makeShot(200, 100, 2), Settings::shared());
    model.setTool(Tool::crop);
    // Closed beforehand, so that open options at the end can only come from the crop itself.
    model.setShowArrowOptions(false);
    model.setCropRect(cropRect);
    const QImage original = model.doc().image;

    model.applyCrop();

    QVERIFY(!model.cropRect());
    // A refused crop drops the rectangle but stays in the crop tool, records no step and keeps the
    // same image data.
    if (kept.isNull()) {
        QCOMPARE(model.tool(), Tool::crop);
        QCOMPARE(model.undoCount(), 0);
        QCOMPARE(model.doc().image.cacheKey(), original.cacheKey());
        return;
    }
    QCOMPARE(model.doc().image.size(), kept.size());
    QCOMPARE(model.doc().image.pixel(0, 0), original.pixel(kept.topLeft()));
    // QRect::bottomRight() is the last pixel inside the rectangle, not one past it, so it matches
    // width - 1 and height - 1 in the cropped image.
    QCOMPARE(model.doc().image.pixel(kept.width() - 1, kept.height() - 1),
             original.pixel(kept.bottomRight()));
    QCOMPARE(model.doc().pixelScale, 2.0);
    // An accepted crop goes back to the arrow tool, with its options open.
    QCOMPARE(model.tool(), Tool::arrow);
    QCOMPARE(model.showArrowOptions(), true);

    model.undo();
    QCOMPARE(model.doc().image.size(), QSize(200, 100));
    QCOMPARE(model.doc().image.cacheKey(), original.cacheKey());
}

void EditorModelUndoTest::cropMovesAnnotations()
{
    Scene scene;
    EditorModel& model = scene.model;
    model.applyCrop();
    const auto& moved = model.doc().annotations;
    // Annotations move by the rounded corner (10, 20), not by (10.3, 20.7): 5 - 10 = -5 and 5 - 20
    // = -15. One that now starts outside the image is kept, and the selection survives as well.
    QCOMPARE(moved[0].start, QPointF(-5, -15));
    QCOMPARE(moved[1].start, QPointF(140, 60));
    QCOMPARE(moved[1].end, QPointF(180, 75));
    QCOMPARE(model.selectedID(), std::optional(scene.secondID));
}

// The history keeps the original image itself, not a copy of its pixels, and the cropped image
// holds only the kept pixels.
void EditorModelUndoTest::cropKeepsNoExtraPixels()
{
    EditorModel model(makeShot(200, 100), Settings::shared());
    // constBits() does not detach the image, so equal pointers after the undo prove that it is the
    // same buffer.
    const uchar* pixels = model.doc().image.constBits();
    model.setTool(Tool::crop);
    model.setCropRect(QRectF(0, 0, 50, 40));

    model.applyCrop();
    // Compared with a new image of the same size and format; rows still as wide as the original's
    // 200 pixels would give a larger number.
    QCOMPARE(model.doc().image.sizeInBytes(), QImage(50, 40, model.doc().image.format()).sizeInBytes());
    model.undo();
    QCOMPARE(model.doc().image.constBits(), pixels);
}

// Pictures leave memory once no document of the history holds them: a dropped oldest step, an
// emptied redo history.
void EditorModelUndoTest::historyReleasesImages()
{
    EditorModel model(makeShot(200, 100), Settings::shared());
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::cyan);
    model.insertImage(picture, {50, 50});
    model.deleteSelected();
    // isDetached() is true when no other QImage shares the data. The step recorded by the deletion
    // still holds a document with the picture, so it is shared here.
    QVERIFY(!picture.isDetached());
    // Even an empty commit counts as a step, so 200 of them fill the history and push out the
    // older documents, including the one with the picture.
    for (int i = 0; i < 200; ++i)
        model.commit([](Document&) {});
    QVERIFY(picture.isDetached());

    model.setTool(Tool::crop);
    model.setCropRect(QRectF(0, 0, 50, 40));
    model.applyCrop();
    QImage cropped = model.doc().image;
    // The cropped document now lives only in the redo history, and the next commit empties that,
    // leaving the local copy as the last holder.
    model.undo();
    QVERIFY(!cropped.isDetached());
    model.commit([](Document&) {});
    QVERIFY(cropped.isDetached());
}

// The final image holds the annotations and this editor's frame: padding 56 points at scale 2.
void EditorModelUndoTest::renderFinalDrawsDocumentAndFrame()
{
    EditorModel model(makeShot(40, 30, 2), Settings::shared());
    // A filled red rectangle over the whole shot, so the middle pixel is red only if the
    // annotations are drawn.
    Annotation cover = makeRect({0, 0}, {40, 30});
    cover.filled = true;
    model.add(cover);

    // The frame comes from the settings when the model is built. No test in this program turns it
    // on, so the first rendering has the bare size of the shot.
    const std::optional<QImage> plain = model.renderFinal();
    QVERIFY(plain);
    QCOMPARE(plain->size(), QSize(40, 30));
    QCOMPARE(plain->pixelColor(20, 15), QColor(Qt::red));

    BeautifySettings frame;
    frame.enabled = true;
    model.setBeautify(frame);
    const std::optional<QImage> framed = model.renderFinal();
    QVERIFY(framed);
    // 56 points at scale 2 are 112 pixels on each side, 224 in each direction. The shot therefore
    // starts at (112, 112), and its middle pixel is looked up with that offset.
    QCOMPARE(framed->size(), QSize(40 + 224, 30 + 224));
    QCOMPARE(framed->pixelColor(112 + 20, 112 + 15), QColor(Qt::red));
}

QTEST_MAIN(EditorModelUndoTest)
#include "EditorModelUndoTest.moc"
