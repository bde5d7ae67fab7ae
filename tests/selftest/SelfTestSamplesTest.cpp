/*
 * Holds the self-test's sample material to fixed facts, so that a change to the picture or the
 * annotations shows up here first. Pixel probes check the image, counts and geometry check the
 * annotation sets, and the last test feeds both into an EditorModel to exercise undo and crop. The
 * expected numbers depend on each other: the 16 annotations recur in three tests, and the 1400x900
 * image size in two.
 */
#include "../PrivateHome.h"
#include "editor/EditorModel.h"
#include "selftest/SelfTestSamples.h"
#include "services/Settings.h"

#include <QtTest>

#include <map>

// At namespace scope, so it is built before main() runs and before a test first asks for
// Settings::shared().
const PrivateHome privateHome;

class SelfTestSamplesTest : public QObject {
    Q_OBJECT
private slots:
    void samplePixels_data();
    void samplePixels();
    void sampleKinds();
    void freshIdsSameGeometry();
    void penStroke();
    void setsHaveTheirShapes();
    void undoAndCropOnAModel();
};

void SelfTestSamplesTest::samplePixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("hex");
    QTest::newRow("top band") << QPoint(10, 10) << "#e6e8f0";
    QTest::newRow("background") << QPoint(10, 850) << "#f7f7fa";
    QTest::newRow("blue card") << QPoint(250, 600) << "#3a86ff";
    QTest::newRow("green card") << QPoint(680, 570) << "#2bd67b";
    QTest::newRow("orange card") << QPoint(1100, 570) << "#ff9f1c";
    // Shows the same colour as the background probe, so a card drawn with square corners would
    // fail here.
    QTest::newRow("outside the rounded corner") << QPoint(81, 421) << "#f7f7fa";
}

void SelfTestSamplesTest::samplePixels()
{
    QFETCH(QPoint, at);
    QFETCH(QString, hex);
    const QImage image = SelfTest::sampleImage();
    QCOMPARE(image.size(), QSize(1400, 900));
    QCOMPARE(image.pixelColor(at).name(), hex);
}

void SelfTestSamplesTest::sampleKinds()
{
    std::map<AnnotationKind, int> kinds;
    for (const Annotation &annotation : SelfTest::sampleAnnotations())
        ++kinds[annotation.kind];
    // The counts add up to 16. Comparing whole maps also catches a kind that is missing or one
    // that was not expected.
    const std::map<AnnotationKind, int> expected{
        {AnnotationKind::arrow, 4}, {AnnotationKind::rectangle, 1}, {AnnotationKind::ellipse, 1},
        {AnnotationKind::line, 1},  {AnnotationKind::pen, 1},       {AnnotationKind::highlighter, 1},
        {AnnotationKind::blur, 2},  {AnnotationKind::text, 2},      {AnnotationKind::step, 3},
    };
    QVERIFY(kinds == expected);
}

void SelfTestSamplesTest::freshIdsSameGeometry()
{
    const QList<Annotation> first = SelfTest::sampleAnnotations();
    const QList<Annotation> second = SelfTest::sampleAnnotations();
    QCOMPARE(first.size(), 16);
    for (qsizetype i = 0; i < first.size(); ++i) {
        // Ids must differ between two calls while everything drawn stays equal, so the samples can
        // be added twice without sharing an id.
        QVERIFY(first[i].id != second[i].id);
        QCOMPARE(first[i].kind, second[i].kind);
        QCOMPARE(first[i].start, second[i].start);
        QCOMPARE(first[i].end, second[i].end);
        QCOMPARE(first[i].points, second[i].points);
        QCOMPARE(first[i].pointer, second[i].pointer);
    }
}

void SelfTestSamplesTest::penStroke()
{
    // The stroke is found by position, so inserting a sample before index 7 breaks this test; the
    // kind check makes that plain.
    const Annotation pen = SelfTest::sampleAnnotations().at(7);
    QCOMPARE(pen.kind, AnnotationKind::pen);
    QCOMPARE(pen.points.size(), 40);
    QCOMPARE(pen.points.first(), QPointF(520, 560));
    // Coordinates are compared in rounded hundredths to absorb floating-point error: the stroke
    // ends at (754.00, 547.22). From x = 520 that is 234 over 39 gaps, 6 per gap on average.
    QCOMPARE(qRound(pen.points.last().x() * 100), 75400);
    QCOMPARE(qRound(pen.points.last().y() * 100), 54722);
    for (QPointF p : pen.points)
        QVERIFY(p.y() >= 520 && p.y() <= 600);
}

void SelfTestSamplesTest::setsHaveTheirShapes()
{
    const QList<Annotation> callouts = SelfTest::calloutSet();
    QCOMPARE(callouts.size(), 4);
    for (const Annotation &callout : callouts) {
        QVERIFY(callout.kind == AnnotationKind::text && callout.filled && callout.pointer);
        // A callout has no extent of its own: start and end coincide, and only the pointer leads
        // elsewhere.
        QCOMPARE(callout.end, callout.start);
    }
    const QList<Annotation> steps = SelfTest::stepSet();
    QCOMPARE(steps.size(), 4);
    QVERIFY(steps[3].color != steps[0].color && steps[1].color == steps[0].color);
    QVERIFY(!steps[3].pointer && steps[0].pointer && steps[1].pointer && steps[2].pointer);
    QCOMPARE(steps[2].number, 3);
    const QList<Annotation> sketch = SelfTest::sketchSet();
    QCOMPARE(sketch.size(), 5);
    QVERIFY(sketch[0].control && !sketch[1].control && sketch[2].control);
    QVERIFY(sketch[3].handwritten && !sketch[3].filled && sketch[4].handwritten && sketch[4].filled);
}

void SelfTestSamplesTest::undoAndCropOnAModel()
{
    EditorModel model(CaptureResult{SelfTest::sampleImage(), 2, std::nullopt}, Settings::shared());
    for (const Annotation &annotation : SelfTest::sampleAnnotations())
        model.add(annotation);
    QCOMPARE(model.doc().annotations.size(), 16);
    model.undo();
    QCOMPARE(model.doc().annotations.size(), 15);
    model.redo();
    // The capture has scale 2, yet a 900x600 rectangle yields a 900x600 image, so the crop
    // rectangle is in image pixels.
    model.setCropRect(QRectF(100, 80, 900, 600));
    model.applyCrop();
    QCOMPARE(model.doc().image.size(), QSize(900, 600));
    // One undo must take back the crop alone. If it also removed the last added annotation, 15
    // would remain instead of 16.
    model.undo();
    QCOMPARE(model.doc().annotations.size(), 16);
    QCOMPARE(model.doc().image.size(), QSize(1400, 900));
}

QTEST_MAIN(SelfTestSamplesTest)
#include "SelfTestSamplesTest.moc"
