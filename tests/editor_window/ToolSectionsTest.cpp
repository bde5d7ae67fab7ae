/*
 * Drives the palette's option area through its real buttons and checks what it shows, what it
 * changes in the model and how it is laid out. Each test builds a Sections, which ties a model to
 * the widgets in a shown window. A press goes from button to model, and from there to the selected
 * annotation and back to the widgets' highlights. Widget updates are given time by settle(), so a
 * change to the model is followed by settle() before the widgets are read. Undo counts tell a real
 * restyle from a press that changed nothing.
 */
#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"
#include "EditorFixture.h"

#include "document/Color.h"
#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor_window/popovers/ColorChooser.h"
#include "editor_window/palette/CompactPopUp.h"
#include "editor_window/bar/CropControls.h"
#include "editor_window/popovers/Popover.h"
#include "editor_window/palette/StyleButtons.h"
#include "editor_window/SwatchButton.h"
#include "editor_window/palette/ToolSections.h"
#include "services/Settings.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

// Built during static initialisation, so it exists before QTEST_MAIN's main() starts and before a
// test asks for Settings::shared().
const PrivateHome privateHome;

namespace {

// The option area of a 400 x 300 capture at pixel scale 2, in a shown window.
struct Sections {
    explicit Sections(bool vertical = false)
    {
        // The models of all tests are built on the same Settings::shared(), so the starting style
        // is set here rather than taken from whatever the settings hold.
        model->setColor(QColor(0x12, 0x34, 0x56));
        model->setStrokeWidth(4);
        model->setFilled(false);
        model->setHandwritten(false);
        model->setCalloutText(false);
        sections = new ToolSections(model.get(), vertical, &window);
        window.show();
        settle();
    }

    // Adds an annotation of the kind and selects it (with the select tool, which keeps it).
    Annotation &select(AnnotationKind kind)
    {
        // Line width 8 is in image pixels: at scale 2 it equals the model's stroke width of 4
        // points.
        Annotation a(kind, {20, 20}, {120, 80}, QColor(Qt::red), 8);
        if (kind == AnnotationKind::text)
            a.text = QStringLiteral("Hola");
        model->add(a);
        model->setTool(Tool::select);
        // Selected by id, since the document holds its own entry and `a` is only the local one it
        // was made from.
        model->setSelectedID(a.id);
        settle();
        return selected();
    }

    // The annotation added last, which is the selected one after select(). Writing through it
    // bypasses the model's setters, so a test can prepare an annotation without an undo step. Call
    // it again after a change to the model instead of keeping the reference, because the list may
    // have been replaced.
    Annotation &selected() { return const_cast<Annotation &>(model->doc().annotations.last()); }
    // Asks whether the widget would show if `sections` did, so the answer depends on the hidden
    // state between the two and not on the window being exposed.
    bool shows(const QWidget *w) const { return w->isVisibleTo(sections); }
    void click(QAbstractButton *button)
    {
        // click() works on the button directly, without pointer position or visibility, but does
        // nothing on a disabled button.
        button->click();
        settle();
    }

    // Declared before `window` so that it is destroyed after it: the window deletes `sections`,
    // which was given a plain pointer to this model.
    std::unique_ptr<EditorModel> model = std::make_unique<EditorModel>(makeShot(400, 300, 2), Settings::shared());
    QWidget window;
    ToolSections *sections;
};

using Press = std::function<void(Sections &)>;
using Check = std::function<bool(const Annotation &)>;

} // namespace

// Lets these types serve as table columns for addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stay outside the anonymous namespace, even for Press and Check, which are
// declared inside it.
Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(BlurStyle)
Q_DECLARE_METATYPE(AnnotationKind)
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(Check)

class ToolSectionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useEditorTestSetup(); }
    void whatShowsForEachTool_data();
    void whatShowsForEachTool();
    void pressesRestyleBySelectionKind_data();
    void pressesRestyleBySelectionKind();
    void pressesWithoutSelectionSetOnlyTheModel();
    void highlightsFollowTheModel();
    void calloutTurnsFillOn();
    void cropControlsCancelAndCrop();
    void cropReadoutIsTheCutThatWillBeMade_data();
    void cropReadoutIsTheCutThatWillBeMade();
    void layoutPerOrientation();
    void blurMenuShowsTheWholeTitle_data();
    void blurMenuShowsTheWholeTitle();
    void moreColoursOpensAndClosesTheChooser();
};

void ToolSectionsTest::whatShowsForEachTool_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<std::optional<AnnotationKind>>("selection");
    QTest::addColumn<bool>("cropPending");
    // Swatches and widths, fill, handwriting and callout, blur style, crop controls.
    QTest::addColumn<QString>("shown");

    using K = std::optional<AnnotationKind>;
    QTest::newRow("select") << Tool::select << K() << false << "SF";
    // Handwriting and callout follow the text tool or a selected text, whatever the tool: compare
    // "arrow, a text", which gains the T. Fill follows the tool in these rows, so the same
    // selection brings no F under the arrow.
    QTest::newRow("select, a text") << Tool::select << K(AnnotationKind::text) << false << "SFT";
    QTest::newRow("select, an arrow") << Tool::select << K(AnnotationKind::arrow) << false << "SF";
    QTest::newRow("rectangle") << Tool::rectangle << K() << false << "SF";
    QTest::newRow("ellipse") << Tool::ellipse << K() << false << "SF";
    QTest::newRow("text") << Tool::text << K() << false << "SFT";
    QTest::newRow("arrow") << Tool::arrow << K() << false << "S";
    QTest::newRow("arrow, a text") << Tool::arrow << K(AnnotationKind::text) << false << "ST";
    QTest::newRow("line") << Tool::line << K() << false << "S";
    QTest::newRow("pen") << Tool::pen << K() << false << "S";
    QTest::newRow("highlighter") << Tool::highlighter << K() << false << "S";
    QTest::newRow("eraser") << Tool::eraser << K() << false << "S";
    QTest::newRow("step, a text") << Tool::step << K(AnnotationKind::text) << false << "ST";
    QTest::newRow("blur") << Tool::blur << K() << false << "SB";
    QTest::newRow("crop, nothing pending") << Tool::crop << K() << false << "S";
    // A pending crop replaces the style options altogether; with the crop tool but no rectangle
    // they stay.
    QTest::newRow("crop, pending") << Tool::crop << K() << true << "C";
}

void ToolSectionsTest::whatShowsForEachTool()
{
    QFETCH(Tool, tool);
    QFETCH(std::optional<AnnotationKind>, selection);
    QFETCH(bool, cropPending);
    QFETCH(QString, shown);

    for (bool vertical : {false, true}) {
        Sections s(vertical);
        if (selection)
            s.select(*selection);
        // Has to come after select(), which switches to the select tool itself.
        s.model->setTool(tool);
        if (cropPending)
            s.model->setCropRect(QRectF(10, 10, 100, 80));
        settle();

        QString actual;
        // One letter stands for a whole group and is added only when every widget asked about
        // shows. The letters are appended in the fixed order S, F, T, B, C, which the expected
        // strings must keep.
        if (s.shows(s.sections->swatches().first()) && s.shows(s.sections->moreColorsButton())
            && s.shows(s.sections->widthButtons().first()))
            actual += u'S';
        if (s.shows(s.sections->fillToggle()))
            actual += u'F';
        if (s.shows(s.sections->handwritingToggle()) && s.shows(s.sections->calloutToggle()))
            actual += u'T';
        // A column offers the blur style as a pop-up, a row as segments. The cast gives both
        // branches of the conditional a common pointer type.
        if (s.shows(vertical ? static_cast<QWidget *>(s.sections->blurMenu()) : s.sections->blurSegments()))
            actual += u'B';
        if (s.shows(s.sections->cropControls()))
            actual += u'C';
        QCOMPARE(actual, shown);
        // The blur picker of the other orientation never shows.
        QVERIFY(!s.shows(vertical ? s.sections->blurSegments() : static_cast<QWidget *>(s.sections->blurMenu())));
    }
}

void ToolSectionsTest::pressesRestyleBySelectionKind_data()
{
    QTest::addColumn<AnnotationKind>("kind");
    QTest::addColumn<Press>("press");
    QTest::addColumn<Check>("check");
    // How many undo steps the press must add: 1 for a change, 0 when the annotation stays as it
    // was.
    QTest::addColumn<int>("steps");

    // The third width is 7 points, which becomes 14 pixels at scale 2, up from the 8 that select()
    // gives.
    const Press thickest = [](Sections &s) { s.click(s.sections->widthButtons()[2]); };
    const Press fill = [](Sections &s) { s.click(s.sections->fillToggle()); };
    // Switches to the text tool first, because that is where the toggle is offered while a
    // rectangle or an arrow is selected. Those rows then show that the press leaves such an
    // annotation alone.
    const Press handwriting = [](Sections &s) {
        s.model->setTool(Tool::text);
        settle();
        s.click(s.sections->handwritingToggle());
    };
    const Press callout = [](Sections &s) {
        s.model->setTool(Tool::text);
        settle();
        s.click(s.sections->calloutToggle());
    };
    const Press swatch = [](Sections &s) { s.click(s.sections->swatches()[1]); };
    // Relies on the test having given the annotation the first swatch's colour before the press.
    const Press sameSwatch = [](Sections &s) { s.click(s.sections->swatches()[0]); };

    // Widths are in points; the annotation's line width is in pixels of a scale-2 capture.
    QTest::newRow("width, rectangle") << AnnotationKind::rectangle << thickest
                                      << Check([](const Annotation &a) { return a.lineWidth == 14; }) << 1;
    QTest::newRow("width, text") << AnnotationKind::text << thickest
                                 << Check([](const Annotation &a) { return a.lineWidth == 14; }) << 1;
    // Fill applies to an arrow too, unlike handwriting and callout, which change only a text.
    QTest::newRow("fill, arrow") << AnnotationKind::arrow << fill << Check([](const Annotation &a) { return a.filled; })
                                 << 1;
    QTest::newRow("handwriting, text") << AnnotationKind::text << handwriting
                                       << Check([](const Annotation &a) { return a.handwritten; }) << 1;
    QTest::newRow("handwriting, rectangle: no change, no step")
        << AnnotationKind::rectangle << handwriting << Check([](const Annotation &a) { return !a.handwritten; }) << 0;
    // One press sets both the fill and the pointer, and the two together must cost a single undo
    // step.
    QTest::newRow("callout, text") << AnnotationKind::text << callout << Check([](const Annotation &a) {
        return a.filled && a.pointer == a.suggestedPointer();
    }) << 1;
    QTest::newRow("callout, arrow: no change, no step")
        << AnnotationKind::arrow << callout
        << Check([](const Annotation &a) { return !a.filled && !a.pointer; }) << 0;
    QTest::newRow("swatch") << AnnotationKind::ellipse << swatch << Check([](const Annotation &a) {
        return a.color == Palette::annotation()[1].color;
    }) << 1;
    QTest::newRow("the swatch it already has: no step")
        << AnnotationKind::ellipse << sameSwatch
        << Check([](const Annotation &a) { return a.color == Palette::annotation()[0].color; }) << 0;
}

void ToolSectionsTest::pressesRestyleBySelectionKind()
{
    QFETCH(AnnotationKind, kind);
    QFETCH(Press, press);
    QFETCH(Check, check);
    QFETCH(int, steps);
    Sections s;
    s.select(kind);
    // Set directly and before the count is taken, so this preparation cannot pass for a step of
    // the press. It makes the first swatch a repeat and the second a real change.
    s.selected().color = Palette::annotation()[0].color;
    // Counted after select(), so that only what the press adds is compared.
    const int before = s.model->undoCount();

    press(s);

    QVERIFY(check(s.selected()));
    QCOMPARE(s.model->undoCount(), before + steps);
}

void ToolSectionsTest::pressesWithoutSelectionSetOnlyTheModel()
{
    Sections s;
    // An annotation that is not selected: it must still be red after the presses, which set only
    // the style for what is drawn next.
    s.model->add(makeRect({1, 1}));
    s.model->setTool(Tool::text);
    settle();
    const int before = s.model->undoCount();

    s.click(s.sections->swatches()[3]);
    s.click(s.sections->widthButtons()[0]);
    s.click(s.sections->fillToggle());
    s.click(s.sections->handwritingToggle());

    QCOMPARE(s.model->color(), Palette::annotation()[3].color);
    QCOMPARE(s.model->strokeWidth(), 2);
    QVERIFY(s.model->filled());
    QVERIFY(s.model->handwritten());
    QCOMPARE(s.model->undoCount(), before);
    QCOMPARE(s.model->doc().annotations[0].color, QColor(Qt::red));
}

void ToolSectionsTest::highlightsFollowTheModel()
{
    Sections s;
    // Reads the buttons anew on each call, in their order from first to last width.
    const auto selectedWidths = [&] {
        QList<bool> selected;
        for (WidthButton *button : s.sections->widthButtons())
            selected << button->isSelected();
        return selected;
    };
    for (int i = 0; i < 3; ++i) {
        s.model->setStrokeWidth(EditorModel::widths[i]);
        settle();
        QCOMPARE(selectedWidths(), QList<bool>({i == 0, i == 1, i == 2}));
    }
    // A width between the offered ones highlights no button; the nearest one is not picked
    // instead.
    s.model->setStrokeWidth(3.5);
    settle();
    QCOMPARE(selectedWidths(), QList<bool>({false, false, false}));

    // A colour that rounds to a swatch's hex rings that swatch; another colour rings none.
    s.model->setColor(QColor::fromRgbF(Palette::annotation()[5].color.redF() + 0.0005f, Palette::annotation()[5].color.greenF(),
                                       Palette::annotation()[5].color.blueF()));
    // The added 0.0005 is about 0.13 of an 8-bit step, too little to change the hex, though the
    // stored 16-bit channel differs. Comparing the colours exactly would ring no swatch here.
    settle();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(s.sections->swatches()[i]->isSelected(), i == 5);
    s.model->setColor(QColor(1, 2, 3));
    settle();
    for (SwatchButton *swatch : s.sections->swatches())
        QVERIFY(!swatch->isSelected());
    // The number in a tooltip counts from 1, so the swatch at index 0 is 1 and the one at index 7
    // is 8.
    QCOMPARE(s.sections->swatches()[0]->toolTip(), QStringLiteral("Rojo (1)"));
    QCOMPARE(s.sections->swatches()[7]->toolTip(), QStringLiteral("Nieve (8)"));
}

void ToolSectionsTest::calloutTurnsFillOn()
{
    Sections s;
    Annotation &text = s.select(AnnotationKind::text);
    const QUuid id = text.id;
    s.model->setTool(Tool::text);
    // Selected again after the tool change, so the test does not depend on what setTool() does to
    // a selection.
    s.model->setSelectedID(id);
    settle();

    s.click(s.sections->calloutToggle());
    QVERIFY(s.model->calloutText());
    QVERIFY(s.model->filled());
    QVERIFY(s.sections->fillToggle()->isOn());

    // Turning the callout off removes the pointer but leaves the fill that turning it on brought,
    // in the model and in the text alike.
    s.click(s.sections->calloutToggle());
    QVERIFY(!s.model->calloutText());
    QVERIFY(s.model->filled());
    QVERIFY(!s.selected().pointer);
    QVERIFY(s.selected().filled);
}

void ToolSectionsTest::cropControlsCancelAndCrop()
{
    Sections s;
    s.model->setTool(Tool::crop);
    s.model->setCropRect(QRectF(10, 20, 100, 60));
    settle();
    QVERIFY(s.shows(s.sections->cropControls()));
    // "Cancelar" is a plain button; only "Recortar" stands out.
    QVERIFY(!s.sections->cropControls()->cancelButton()->isDefault());

    // Cancelling drops the rectangle but stays in the crop tool, so the style options return and a
    // new rectangle can be drawn.
    s.click(s.sections->cropControls()->cancelButton());
    QVERIFY(!s.model->cropRect());
    QCOMPARE(s.model->tool(), Tool::crop);
    QVERIFY(s.shows(s.sections->swatches().first()));

    // Escape does what "Cancelar" does.
    s.model->setCropRect(QRectF(10, 20, 100, 60));
    settle();
    s.window.activateWindow();
    // Shortcuts fire only in the active window; sent earlier, the Escape key would be lost.
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    QTest::keyClick(&s.window, Qt::Key_Escape);
    // A button's shortcut clicks it after showing it pressed for a moment.
    QTRY_VERIFY(!s.model->cropRect());

    s.model->setCropRect(QRectF(10, 20, 100, 60));
    settle();
    s.click(s.sections->cropControls()->cropButton());
    // The crop rectangle is in image pixels, so the capture's scale of 2 does not enter: 100 x 60
    // stays 100 x 60.
    QCOMPARE(s.model->doc().image.size(), QSize(100, 60));
    QCOMPARE(s.model->tool(), Tool::arrow);
    QVERIFY(!s.shows(s.sections->cropControls()));
}

void ToolSectionsTest::cropReadoutIsTheCutThatWillBeMade_data()
{
    QTest::addColumn<QRectF>("pending");
    QTest::addColumn<QString>("readout");
    QTest::newRow("whole pixels") << QRectF(0, 0, 280, 120) << "280 × 120 px";
    // Across, 10.3 to 109.5 becomes 10 to 110, which is 100; down, 20.7 to 70.8 becomes 20 to 71,
    // which is 51. Rounding the size alone would give 99 x 50.
    QTest::newRow("fractional edges round outwards") << QRectF(10.3, 20.7, 99.2, 50.1) << "100 × 51 px";
    // The image ends at 400 x 300, which leaves 350 to 400 across and 250 to 300 down.
    QTest::newRow("clipped to the image") << QRectF(350, 250, 100, 100) << "50 × 50 px";
    // A negative size runs back from the start: 110 to 10 and 90 to 30, the same cut as one drawn
    // downwards.
    QTest::newRow("drawn upwards") << QRectF(110, 90, -100, -60) << "100 × 60 px";
}

void ToolSectionsTest::cropReadoutIsTheCutThatWillBeMade()
{
    QFETCH(QRectF, pending);
    QFETCH(QString, readout);
    Sections s;
    s.model->setTool(Tool::crop);
    s.model->setCropRect(pending);
    settle();
    QCOMPARE(s.sections->cropControls()->readout()->text(), readout);

    s.click(s.sections->cropControls()->cropButton());
    // Formats the size of the image actually cut with the readout's own function, so the promise
    // and the result are compared as the user reads them.
    QCOMPARE(CropControls::sizeText(s.model->doc().image.size()), readout);
}

void ToolSectionsTest::layoutPerOrientation()
{
    {
        Sections column(true);
        column.model->setTool(Tool::blur);
        settle();
        QList<QWidget *> items(column.sections->swatches().cbegin(), column.sections->swatches().cend());
        items << column.sections->moreColorsButton();
        // The eight swatches and the button after them form a 3 x 3 grid. Each item is compared
        // with the head of its column and of its row: item 5 shares its x with item 2 and its y
        // with item 3.
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(items[i]->x(), items[i % 3]->x());
            QCOMPARE(items[i]->y(), items[(i / 3) * 3]->y());
        }
        QVERIFY(items[1]->x() > items[0]->x() && items[3]->y() > items[0]->y());
        QCOMPARE(column.sections->blurMenu()->width(), 84);
        QVERIFY(column.sections->height() > column.sections->width());
    }
    {
        Sections row(false);
        row.model->setTool(Tool::blur);
        settle();
        const QList<SwatchButton *> swatches = row.sections->swatches();
        for (int i = 1; i < 8; ++i) {
            QCOMPARE(swatches[i]->y(), swatches[0]->y());
            QVERIFY(swatches[i]->x() > swatches[i - 1]->x());
        }
        QVERIFY(row.sections->moreColorsButton()->x() > swatches[7]->x());
        QCOMPARE(row.sections->blurSegments()->width(), 170);
        QVERIFY(row.sections->width() > row.sections->height());

        // The same widgets change places when the palette moves to a side.
        row.sections->setVertical(true);
        settle();
        // Compares pointers, so it fails if the switch built new swatches instead of moving these.
        QCOMPARE(row.sections->swatches(), swatches);
        // In three columns the fourth swatch starts the second row, right under the first.
        QCOMPARE(swatches[3]->x(), swatches[0]->x());
    }
}

void ToolSectionsTest::blurMenuShowsTheWholeTitle_data()
{
    QTest::addColumn<BlurStyle>("style");
    QTest::newRow("Pixelar") << BlurStyle::pixelate;
    QTest::newRow("Desenfocar") << BlurStyle::blur;
}

// In a column palette the 84-wide pop-up shows the chosen title in full, left of its chevron.
void ToolSectionsTest::blurMenuShowsTheWholeTitle()
{
    QFETCH(BlurStyle, style);
    Sections s(true);
    s.model->setTool(Tool::blur);
    s.model->setBlurStyle(style);
    settle();
    CompactPopUp *menu = s.sections->blurMenu();
    QVERIFY(s.shows(menu));
    QCOMPARE(menu->width(), 84);
    QCOMPARE(menu->currentText(), title(style));

    const QRectF room = menu->titleRect();
    // Asks for the font with the same title and width as the pop-up has, so the measurements below
    // apply to the text as drawn.
    const QFont font = CompactPopUp::fittingFont(menu->font(), title(style), room.width());
    QVERIFY(QFontMetricsF(font).horizontalAdvance(title(style)) <= room.width());
    // The title may shrink to fit, but not below 10 pixels. A font sized in points reports -1 here
    // and would fail as well.
    QVERIFY(font.pixelSize() >= 10);

    // Ink: the title, then a gap, then the chevron near the right end.
    const QImage image = menu->grab().toImage();
    QCOMPARE(image.devicePixelRatio(), 1.0);
    // The background, sampled left of the title; ink is whatever differs from it by more than 80
    // in lightness. The loops leave out the outermost pixels so that the frame is not taken for
    // ink.
    const QColor face = image.pixelColor(3, image.height() / 2);
    QList<int> columns;
    for (int x = 2; x < image.width() - 2; ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.lightness() - face.lightness()) > 80) {
                columns.append(x);
                // One inked pixel is enough, so each column is listed once and `columns` stays in
                // ascending order.
                break;
            }
        }
    }
    QVERIFY(!columns.isEmpty());
    QVERIFY2(columns.last() > room.right(), "no chevron");
    // Points at the first inked column past the title's room, where the chevron begins; the entry
    // before it is the title's last column. That step back needs the check that it is not the
    // first entry.
    const auto lastTitleColumn = std::find_if(columns.cbegin(), columns.cend(), [&](int x) { return x > room.right(); });
    QVERIFY(lastTitleColumn != columns.cbegin());
    QVERIFY(*(lastTitleColumn - 1) < room.right());
    // A cut or elided title would leave less ink than its full advance. The 3 pixels of slack
    // cover the blank space at the ends of the text and edges too faint to count.
    QVERIFY(*(lastTitleColumn - 1) - columns.first() + 1 >= QFontMetricsF(font).horizontalAdvance(title(style)) - 3);
}

void ToolSectionsTest::moreColoursOpensAndClosesTheChooser()
{
    Sections s;
    s.click(s.sections->moreColorsButton());
    // Fetched only after the click and checked for null before use.
    Popover *popover = s.sections->colorPopover();
    QVERIFY(popover && popover->isVisible());
    auto *chooser = qobject_cast<ColorChooser *>(popover->content());
    QVERIFY(chooser);

    // Picking in the chooser keeps it open; "Más colores…" closes it.
    chooser->swatches()[3]->click();
    QVERIFY(popover->isVisible());
    // Compared as hex, so differences below an 8-bit step do not matter.
    QCOMPARE(hexString(s.model->color()), hexString(ColorChooser::gridColors()[3].color));
    // Emitted by the test in place of the chooser. No settle() follows, so the popover has to be
    // closed by the time the signal returns.
    emit chooser->dismissRequested();
    QVERIFY(!popover->isVisible());
}

QTEST_MAIN(ToolSectionsTest)
#include "ToolSectionsTest.moc"
