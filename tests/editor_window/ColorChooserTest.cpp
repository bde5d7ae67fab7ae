/*
 * Checks the colour chooser's grid, selection ring and hex field, and the shared colour dialog
 * that it hands over to. A `Chooser` holds a model with one red rectangle while the model's own
 * colour is #123456, so a test can tell which of the two a pick has changed. Adding the rectangle
 * is already one undo step, which is why counts start from 1 and a recorded restyle makes 2.
 * Swatch, hex field and dialog must all end in the same restyle of the model. The dialog belongs
 * to a single `ColorPanelBridge`, so it outlives the choosers, and each test that uses it opens it
 * for its own model first.
 */
#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"

#include "document/Color.h"
#include "editor/EditorModel.h"
#include "editor_window/popovers/ColorChooser.h"
#include "editor_window/popovers/ColorPanelBridge.h"
#include "editor_window/SwatchButton.h"
#include "services/Settings.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

const PrivateHome privateHome;

class ColorChooserTest : public QObject {
    Q_OBJECT

private slots:
    void gridOfFortyFive();
    void ringMarksTheCurrentColour_data();
    void ringMarksTheCurrentColour();
    void ringSitsThreeOutsideTheDisc_data();
    void ringSitsThreeOutsideTheDisc();
    void hexField_data();
    void hexField();
    void everyWayOfPickingRestylesInOneStep_data();
    void everyWayOfPickingRestylesInOneStep();
    void dialogDragIsOneStep();
    void moreColoursHandsOverToTheDialog();
    void dialogOutlivesItsEditor();
};

namespace {

// A model with one rectangle, selected or not, and its chooser.
struct Chooser {
    // The colour is set before the rectangle is added, and the rectangle keeps the red it came
    // with. Selecting it leaves the model's colour at #123456 as well.
    explicit Chooser(bool selected = true)
    {
        model->setColor(QColor(0x12, 0x34, 0x56));
        model->add(makeRect({5, 5}));
        if (selected)
            model->setSelectedID(model->doc().annotations[0].id);
        chooser.show();
    }

    // Reads the document anew on each call, so it follows restyles and undo. It needs the
    // rectangle to be there: undoing the step that added it would leave nothing at index 0.
    QColor annotationColor() const { return model->doc().annotations[0].color; }

    // Declared before `chooser`, whose initialiser takes the pointer. In reverse order, the
    // chooser is then destroyed before the model.
    std::unique_ptr<EditorModel> model = std::make_unique<EditorModel>(makeShot(100, 80), Settings::shared());
    ColorChooser chooser{model.get()};
};

using Pick = std::function<void(Chooser &)>;

} // namespace

// Lets a function travel through the test's data table. It must stand at global scope, outside the
// unnamed namespace, and before `addColumn<Pick>` uses the type.
Q_DECLARE_METATYPE(Pick)

void ColorChooserTest::gridOfFortyFive()
{
    const QList<ColorChooser::Entry> grid = ColorChooser::gridColors();
    QCOMPARE(grid.size(), 45);
    QCOMPARE(hexString(grid.first().color), QStringLiteral("#FFB8B8"));
    QCOMPARE(grid.first().name, QStringLiteral("Rojo"));
    QCOMPARE(hexString(grid[8].color), QStringLiteral("#FFFFFF"));
    // Index is row * 9 + column, so this is the sixth colour of the second row. The greys fill the
    // last column, from index 8 at the top to 44 at the bottom.
    QCOMPARE(hexString(grid[9 + 5].color), QStringLiteral("#6BA6FF"));
    QCOMPARE(hexString(grid.last().color), QStringLiteral("#1F1F1F"));
    QCOMPARE(grid.last().name, QStringLiteral("Gris"));

    Chooser c;
    QCOMPARE(c.chooser.swatches().size(), 45);
    QCOMPARE(c.chooser.swatches()[7]->toolTip(), QStringLiteral("Rosa #FFB8E2"));
    // Nine to a row.
    QCOMPARE(c.chooser.swatches()[9]->x(), c.chooser.swatches()[0]->x());
    QVERIFY(c.chooser.swatches()[9]->y() > c.chooser.swatches()[8]->y());
}

void ColorChooserTest::ringMarksTheCurrentColour_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("ringed");
    QTest::newRow("white: the top grey") << QColor(Qt::white) << 8;
    // 0.7215 and 0.7225 of 255 are 183.98 and 184.24, both B8 in hex. The colour reads #FFB8B8
    // like swatch 0 although its components are not equal to the swatch's, so the ring has to go
    // by the hex text.
    QTest::newRow("the same hex, other components") << QColor::fromRgbF(1, 0.7215, 0.7225) << 0;
    // -1 matches no index, so the loop then expects all 45 swatches without a ring.
    QTest::newRow("no swatch") << QColor(0x12, 0x34, 0x56) << -1;
}

void ColorChooserTest::ringMarksTheCurrentColour()
{
    QFETCH(QColor, color);
    QFETCH(int, ringed);
    Chooser c;
    c.model->setColor(color);
    QCoreApplication::processEvents();
    // Goes through all swatches, so a ring left behind on an earlier colour fails too.
    for (int i = 0; i < 45; ++i)
        QCOMPARE(c.chooser.swatches()[i]->isSelected(), i == ringed);
}

void ColorChooserTest::ringSitsThreeOutsideTheDisc_data()
{
    QTest::addColumn<bool>("inChooser");
    QTest::addColumn<int>("diameter");
    QTest::newRow("colour chooser, against the grid's edge") << true << 22;
    // The tool palette's swatches are of the same class.
    QTest::newRow("tool palette swatch") << false << 18;
}

// The ring's line runs 3 outside the disc and is drawn in full, 2 wide; in the chooser the
// swatches stay 6 apart.
void ColorChooserTest::ringSitsThreeOutsideTheDisc()
{
    QFETCH(bool, inChooser);
    QFETCH(int, diameter);
    Chooser c(false);
    c.model->setColor(Qt::white);
    QCoreApplication::processEvents();
    SwatchButton palette(Qt::white, diameter, 3, 0.25);
    palette.setSelected(true);
    // Swatch 8 is white and ends the first row, where a ring reaching outside the disc could be
    // cut off by the grid's edge.
    SwatchButton *swatch = inChooser ? c.chooser.swatches()[8] : &palette;
    QVERIFY(swatch->isSelected());
    if (inChooser)
        QCOMPARE(c.chooser.swatches()[1]->x() - c.chooser.swatches()[0]->x(), diameter + 6);

    // The chooser's swatch is grabbed through its parent, so the picture shows what is left of the
    // ring within the grid. The free-standing swatch has no parent and is grabbed itself.
    QWidget *canvas = inChooser ? swatch->parentWidget() : swatch;
    const QImage image = canvas->grab().toImage();
    // The distances below are counted in image pixels, which equal widget units at a ratio of 1
    // alone.
    QCOMPARE(image.devicePixelRatio(), 1.0);
    // For an even size `QRect::center()` lies one pixel short of the middle: a width of 30 gives
    // 14. Adding 1 gives 15, the first pixel right of the true centre line, so offsets count from
    // that line.
    const QPoint centre = swatch->mapTo(canvas, swatch->rect().center() + QPoint(1, 1));
    // The differences of the three channels are added up, and a sum below 90 still counts as ring,
    // which leaves room for softened edges.
    const auto isRing = [&](int x) {
        const QColor pixel = image.pixelColor(x, centre.y());
        const QColor brand(0x6E, 0x56, 0xF8);
        return std::abs(pixel.red() - brand.red()) + std::abs(pixel.green() - brand.green())
            + std::abs(pixel.blue() - brand.blue()) < 90;
    };
    QList<int> ring;
    for (int x = centre.x(); x < image.width(); ++x) {
        if (isRing(x))
            ring.append(x - centre.x());
    }
    QVERIFY(!ring.isEmpty());
    // The last pixel's far edge is one further, hence the + 1. For a diameter of 22, ring pixels
    // at 13 and 14 cover 13 to 15, the middle is 14, and 14 - 11 = 3.
    const qreal middle = (ring.first() + ring.last() + 1) / 2.0;
    QCOMPARE(middle - diameter / 2.0, 3.0);
    QCOMPARE(ring.size(), 2);
}

void ColorChooserTest::hexField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("lower case, no #") << "ff9f1c" << "#FF9F1C";
    QTest::newRow("blanks around, with #") << " #ff9f1c\t" << "#FF9F1C";
    QTest::newRow("upper case") << "#00AAFF" << "#00AAFF";
    // An empty `shown` marks text that must be refused. "+12345", "-12345" and "0x1234" are six
    // characters long and could pass as numbers, yet they are not six hex digits. A tab at the end
    // is accepted above, while a newline is not.
    for (const char *refused : {"#FFF", "#FFFFF", "#FFFFFFF", "#GG0000", "##FF0000", "0x1234", "+12345", "-12345",
                                "", "#FF 000", "#FF0000\n"})
        QTest::newRow(refused) << QString::fromLatin1(refused) << QString();
}

// Six hex digits are a colour, picked like a swatch; anything else beeps and changes nothing.
void ColorChooserTest::hexField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Chooser c;
    // The spy has to exist before Return is pressed, or it would miss the signal.
    QSignalSpy refused(&c.chooser, &ColorChooser::hexRefused);
    const QColor before = c.model->color();

    c.chooser.field()->setText(typed);
    QTest::keyClick(c.chooser.field(), Qt::Key_Return);

    if (shown.isEmpty()) {
        QCOMPARE(refused.count(), 1);
        // Refused text stays in the field as typed, so it can be corrected rather than entered
        // again.
        QCOMPARE(c.chooser.field()->text(), typed);
        QCOMPARE(c.model->color(), before);
        // The 1 is the step that added the rectangle; a refusal records nothing.
        QCOMPARE(c.model->undoCount(), 1);
    } else {
        QCOMPARE(refused.count(), 0);
        QCOMPARE(c.chooser.field()->text(), shown);
        QCOMPARE(hexString(c.model->color()), shown);
        QCOMPARE(hexString(c.annotationColor()), shown);
        QCOMPARE(c.model->undoCount(), 2);
    }
}

void ColorChooserTest::everyWayOfPickingRestylesInOneStep_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QString>("hex");

    QTest::newRow("swatch") << Pick([](Chooser &c) {
        QTest::mouseClick(c.chooser.swatches()[0], Qt::LeftButton);
    }) << "#FFB8B8";
    QTest::newRow("hex field") << Pick([](Chooser &c) {
        c.chooser.field()->setText(QStringLiteral("ABCDEF"));
        QTest::keyClick(c.chooser.field(), Qt::Key_Return);
    }) << "#ABCDEF";
    QTest::newRow("colour dialog") << Pick([](Chooser &c) {
        ColorPanelBridge::shared().open(c.model.get());
        QColorDialog *dialog = ColorPanelBridge::shared().dialog();
        dialog->setCurrentColor(QColor(0x20, 0x40, 0x60));
        // The release closes the step at once. Without it the undo count would still be the old
        // one when the test reads it.
        QTest::mouseRelease(dialog, Qt::LeftButton);
    }) << "#204060";
    // Picks the rectangle's own red. Nothing changes on the selected annotation, so no step is
    // added, but the model's colour still moves from #123456 to red.
    QTest::newRow("the colour it already has") << Pick([](Chooser &c) {
        c.chooser.pick(c.annotationColor());
    }) << "#FF0000";
}

// With a selection: the model's colour, the annotation's, one step (none when nothing changes).
// Without: the model's colour alone.
void ColorChooserTest::everyWayOfPickingRestylesInOneStep()
{
    QFETCH(Pick, pick);
    QFETCH(QString, hex);
    // The red row is the one pick that leaves the annotation as it was, so it adds no step.
    const int added = hex == QLatin1String("#FF0000") ? 0 : 1;
    {
        Chooser c;
        pick(c);
        QCOMPARE(hexString(c.model->color()), hex);
        QCOMPARE(hexString(c.annotationColor()), hex);
        QCOMPARE(c.model->undoCount(), 1 + added);
    }
    {
        Chooser c(false);
        pick(c);
        QCOMPARE(hexString(c.model->color()), hex);
        QCOMPARE(hexString(c.annotationColor()), QStringLiteral("#FF0000"));
        QCOMPARE(c.model->undoCount(), 1);
    }
}

void ColorChooserTest::dialogDragIsOneStep()
{
    Chooser c;
    ColorPanelBridge &bridge = ColorPanelBridge::shared();
    bridge.open(c.model.get());
    QColorDialog *dialog = bridge.dialog();

    // The hues run from 0 to 290 in steps of 10, and the last one is what the annotation must
    // show.
    for (int i = 0; i < 30; ++i)
        dialog->setCurrentColor(QColor::fromHsv(i * 10, 200, 200));
    // The annotation already has the latest colour while the history still has one entry: changes
    // show live, and the step is recorded later.
    QCOMPARE(c.model->undoCount(), 1);
    QCOMPARE(hexString(c.annotationColor()), hexString(QColor::fromHsv(290, 200, 200)));
    // The release that ends the drag records it at once.
    QTest::mouseRelease(dialog, Qt::LeftButton);
    QCOMPARE(c.model->undoCount(), 2);

    // One undo goes back to red past all 30 colours, so none of those in between was recorded.
    c.model->undo();
    QCOMPARE(c.annotationColor(), QColor(Qt::red));

    // Without a release, as while picking from the screen, a pause ends the step.
    c.model->setSelectedID(c.model->doc().annotations[0].id);
    for (int i = 0; i < 30; ++i)
        dialog->setCurrentColor(QColor::fromHsv(i * 10, 100, 100));
    QCOMPARE(c.model->undoCount(), 1);
    // Keeps the event loop running and checks repeatedly until the count is reached or the time
    // limit passes, which gives the pause time to elapse.
    QTRY_COMPARE(c.model->undoCount(), 2);
}

void ColorChooserTest::moreColoursHandsOverToTheDialog()
{
    Chooser c;
    QSignalSpy dismissed(&c.chooser, &ColorChooser::dismissRequested);
    auto *more = c.chooser.findChild<QPushButton *>(QStringLiteral("moreColors"));
    QVERIFY(more);
    QCOMPARE(more->text(), QStringLiteral("Más colores…"));

    QTest::mouseClick(more, Qt::LeftButton);

    QCOMPARE(dismissed.count(), 1);
    QColorDialog *dialog = ColorPanelBridge::shared().dialog();
    QVERIFY(dialog && dialog->isVisible());
    // The dialog starts from the model's colour, #123456, and not from the selected rectangle's
    // red.
    QCOMPARE(dialog->currentColor(), c.model->color());
    QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
    QCOMPARE(ColorPanelBridge::shared().model(), c.model.get());
    // The dialog is shared, so left visible it would still be open in the tests that follow.
    dialog->hide();
}

// Closing the editor leaves the dialog open but idle; opening it from another editor retargets it.
void ColorChooserTest::dialogOutlivesItsEditor()
{
    // Held by pointer so that the editor can be destroyed in the middle of the test, while the
    // dialog still refers to it.
    auto first = std::make_unique<Chooser>();
    ColorPanelBridge &bridge = ColorPanelBridge::shared();
    bridge.open(first->model.get());
    bridge.dialog()->setCurrentColor(QColor(1, 2, 3));
    first.reset();

    // These changes arrive when there is no model left to restyle; the bridge must take them and
    // report null as its model.
    bridge.dialog()->setCurrentColor(QColor(4, 5, 6));
    QTest::mouseRelease(bridge.dialog(), Qt::LeftButton);
    QCOMPARE(bridge.model(), nullptr);

    Chooser second;
    bridge.open(second.model.get());
    QCOMPARE(bridge.dialog()->currentColor(), QColor(0x12, 0x34, 0x56));
    bridge.dialog()->setCurrentColor(QColor(7, 8, 9));
    QCOMPARE(second.model->color(), QColor(7, 8, 9));
    // Hiding the dialog has to end the open step as well: no mouse release is sent and no pause is
    // waited for, yet the count right after it is 2.
    bridge.dialog()->hide();
    QCOMPARE(second.model->undoCount(), 2);
}

QTEST_MAIN(ColorChooserTest)
#include "ColorChooserTest.moc"
