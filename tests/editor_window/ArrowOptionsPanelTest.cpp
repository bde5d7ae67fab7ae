/*
 * Checks the arrow options bar against a real EditorModel and the shared settings: when the bar
 * shows, and how its wedge, style buttons and colour swatch change the model, the stored defaults
 * and the selected annotation. Bar puts the panel in a shown window with the arrow tool chosen;
 * tests then press its controls through mouse events and read the results back from the model. The
 * panel follows the model on the next turn of the event loop, so checks of what it shows come
 * after settle(). The wedge's position mapping and the icon's path are checked directly, without a
 * bar.
 */
#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"

#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor_window/bar/ArrowOptionsPanel.h"
#include "editor_window/bar/ArrowStyleIcon.h"
#include "editor_window/popovers/ColorChooser.h"
#include "editor_window/Motion.h"
#include "editor_window/PlainButton.h"
#include "editor_window/popovers/Popover.h"
#include "editor_window/bar/WedgeSlider.h"
#include "services/Settings.h"

#include <QSignalSpy>
#include <QVariantAnimation>
#include <QtTest>

#include <memory>

// Constructed before the test functions run, and so before init() first writes to the shared
// settings.
const PrivateHome privateHome;

namespace {

// The bar on a model, hosted in a shown window as the editor hosts it.
struct Bar {
    explicit Bar(qreal pixelScale = 1)
        : model(std::make_unique<EditorModel>(makeShot(400, 300, pixelScale), Settings::shared()))
        , panel(new ArrowOptionsPanel(model.get(), &host))
    {
        // The members above were initialised in declaration order: host, model, then panel, which
        // needs the other two. The tool is chosen after the window is shown, and one turn of the
        // event loop lets the panel appear.
        host.resize(900, 200);
        panel->move(0, 0);
        panel->adjustSize();
        host.show();
        model->setTool(Tool::arrow);
        settle();
    }

    // The bar follows the model on the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    // Finds a button by its tooltip and returns null if none matches. The tests use the result
    // directly, so the Spanish strings must equal the panel's tooltips to the letter.
    PlainButton *button(const QString &help) const
    {
        for (PlainButton *b : panel->findChildren<PlainButton *>()) {
            if (b->toolTip() == help)
                return b;
        }
        return nullptr;
    }
    WedgeSlider *wedge() const { return panel->findChild<WedgeSlider *>(); }

    // Adds an annotation and selects it.
    QUuid select(Annotation annotation)
    {
        // Selecting by the annotation's own id relies on the model keeping that id when it adds
        // the annotation.
        model->add(annotation);
        model->setSelectedID(annotation.id);
        return annotation.id;
    }
    const Annotation &first() const { return model->doc().annotations.first(); }

    // Destruction runs in reverse: the model goes first, then the host deletes the panel as its
    // child. The panel's teardown therefore cannot use the model.
    QWidget host;
    std::unique_ptr<EditorModel> model;
    ArrowOptionsPanel *panel;
};

Annotation makeArrow() { return Annotation(AnnotationKind::arrow, {10, 10}, {120, 80}, Qt::red, 4); }

// One fixed pixel format lets whole pictures be compared with ==, whatever format the grab came
// in.
QImage grabbed(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

class ArrowOptionsPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void wedgeMapsThePointerToWholeSteps_data();
    void wedgeMapsThePointerToWholeSteps();
    void wedgeDrawsAStoredWidthOutsideTheRangeInside();
    void showsForTheArrowToolOnly_data();
    void showsForTheArrowToolOnly();
    void closeButtonHidesUntilTheToolComesBack();
    void closingFadesOutUnlessTheBarIsWantedAgain();
    void widthDrag_data();
    void widthDrag();
    void widthDragWritesOnlyNewSteps();
    void widthDragJoinsAnOpenRestyle();
    void styleButtonRestylesTheSelectedArrow();
    void styleButtonLeavesOtherKinds();
    void selectedStyleIsBrandColoured();
    void swatchShowsTheModelsColour();
    void swatchOpensAndClosesTheColourChooser();
    void outlineGlyphVertices();
};

// With motion on, a closed bar stays visible while it fades. Switching it off lets the other tests
// check visibility right after settle().
void ArrowOptionsPanelTest::initTestCase() { Motion::setEnabled(false); }

void ArrowOptionsPanelTest::init()
{
    // The settings outlast a test and are written by the wedge and the style buttons. The drag
    // tests count on starting from width 4: a drag that ends there must add no undo step.
    Settings::shared().setStrokeWidth(4);
    Settings::shared().setArrowStyle(ArrowStyle::sketch);
}

void ArrowOptionsPanelTest::wedgeMapsThePointerToWholeSteps_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("value");
    // In the bar the knob's centre runs from 17 to 173 over 1 to 20, 156 / 19 points a step.
    QTest::newRow("left of the start") << -40.0 << 190.0 << 1.0;
    QTest::newRow("the start") << 17.0 << 190.0 << 1.0;
    QTest::newRow("past the end") << 400.0 << 190.0 << 20.0;
    QTest::newRow("the end") << 173.0 << 190.0 << 20.0;
    // The 190-point control leaves 156 points of travel. At 95 the knob is 78 points in, 78 × 19 /
    // 156 = 9.5 steps above 1, so 10.5 rounds up to 11; at 94.9 the result is about 10.49 and
    // rounds to 10.
    QTest::newRow("halfway between 10 and 11 goes up") << 95.0 << 190.0 << 11.0;
    QTest::newRow("just below halfway") << 94.9 << 190.0 << 10.0;
    QTest::newRow("step 5") << 17 + 4 * 156 / 19.0 << 190.0 << 5.0;
    // A control no wider than the knob maps the distance itself.
    QTest::newRow("no span: 0.4 in") << 17.4 << 34.0 << 9.0;
    QTest::newRow("no span: past the start") << 30.0 << 34.0 << 20.0;
}

void ArrowOptionsPanelTest::wedgeMapsThePointerToWholeSteps()
{
    QFETCH(qreal, x);
    QFETCH(qreal, width);
    QFETCH(qreal, value);
    QCOMPARE(WedgeSlider::valueAt(x, width, EditorModel::strokeRange), value);
}

// A stored width may lie outside 1 to 20. It must be drawn with the knob at the nearer end: 50
// looks like 20 and −3 looks like 1.
void ArrowOptionsPanelTest::wedgeDrawsAStoredWidthOutsideTheRangeInside()
{
    WedgeSlider wedge(EditorModel::strokeRange);
    auto drawnAt = [&](qreal value) {
        wedge.setValue(value);
        return grabbed(&wedge);
    };
    const QImage top = drawnAt(20);
    QCOMPARE(drawnAt(50), top);
    const QImage bottom = drawnAt(1);
    QCOMPARE(drawnAt(-3), bottom);
    // Rules out a wedge that ignores its value, for which both comparisons above would hold as
    // well.
    QVERIFY(top != bottom);
    // The knob is white in the middle of its place.
    QCOMPARE(QColor(top.pixel(190 - 17, 15)), QColor(Qt::white));
}

// The bar needs two things at once: the arrow tool and the options switched on. Bar starts with
// the arrow chosen, so the rows for other tools check that a visible bar goes away.
void ArrowOptionsPanelTest::showsForTheArrowToolOnly_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("shown");
    QTest::newRow("arrow") << Tool::arrow << true << true;
    QTest::newRow("arrow, options off") << Tool::arrow << false << false;
    QTest::newRow("line") << Tool::line << true << false;
    QTest::newRow("select") << Tool::select << true << false;
    QTest::newRow("text") << Tool::text << true << false;
}

void ArrowOptionsPanelTest::showsForTheArrowToolOnly()
{
    QFETCH(Tool, tool);
    QFETCH(bool, options);
    QFETCH(bool, shown);
    Bar bar;
    bar.model->setTool(tool);
    bar.model->setShowArrowOptions(options);
    Bar::settle();
    QCOMPARE(bar.panel->isVisible(), shown);
}

// Closing hides the bar but leaves the tool and the width alone. It returns when the arrow tool is
// chosen coming from another tool, not when it is chosen again while active.
void ArrowOptionsPanelTest::closeButtonHidesUntilTheToolComesBack()
{
    Bar bar;
    QVERIFY(bar.panel->isVisible());
    const qreal width = bar.model->strokeWidth();
    QTest::mouseClick(bar.button(QStringLiteral("Cerrar opciones de flecha")), Qt::LeftButton);
    Bar::settle();
    QVERIFY(!bar.panel->isVisible());
    QCOMPARE(bar.model->tool(), Tool::arrow);
    QCOMPARE(bar.model->strokeWidth(), width);

    bar.model->setTool(Tool::arrow);
    Bar::settle();
    QVERIFY2(!bar.panel->isVisible(), "choosing the arrow again while it is on keeps the bar hidden");
    // There is no settle() between the two changes, so leaving and coming back within one turn
    // must be enough to bring the bar back.
    bar.model->setTool(Tool::rectangle);
    bar.model->setTool(Tool::arrow);
    Bar::settle();
    QVERIFY(bar.panel->isVisible());
}

void ArrowOptionsPanelTest::closingFadesOutUnlessTheBarIsWantedAgain()
{
    Motion::setEnabled(true);
    // A failing QVERIFY returns from the function at once. The guard switches motion off on that
    // path too, so the later tests keep running without fades.
    const auto animationsOff = qScopeGuard([] { Motion::setEnabled(false); });
    Bar bar;
    const QPoint home = bar.panel->pos();
    PlainButton *close = bar.button(QStringLiteral("Cerrar opciones de flecha"));
    QTest::mouseClick(close, Qt::LeftButton);
    Bar::settle();
    QVERIFY2(bar.panel->isVisible(), "fading out");
    // Polls while the event loop runs, until the fade has finished and the panel is hidden.
    QTRY_VERIFY(!bar.panel->isVisible());
    // Whatever the fade did to the panel's place and drawing must be undone at its end, or the bar
    // would come back shifted or faint.
    QCOMPARE(bar.panel->pos(), home);
    QVERIFY(!bar.panel->graphicsEffect());

    bar.model->setShowArrowOptions(true);
    Bar::settle();
    // The bar is wanted again before settle() has run, so the pending close must give way: the
    // panel stays visible, in place and without a leftover effect.
    QTest::mouseClick(close, Qt::LeftButton);
    bar.model->setShowArrowOptions(true);
    Bar::settle();
    QVERIFY(bar.panel->isVisible());
    QVERIFY(!bar.panel->graphicsEffect());
    QCOMPARE(bar.panel->pos(), home);
    // The fade-out deletes itself once it has stopped or run out: only then is this final.
    QTRY_VERIFY(bar.panel->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly).isEmpty());
    QVERIFY(bar.panel->isVisible());
}

// The width column is what the model and the settings must hold, annotationWidth what the first
// annotation must have. They differ where the drag has no arrow to restyle, and at pixel scale 2,
// where a width of 20 is stored on the arrow as 20 × 2 = 40.
void ArrowOptionsPanelTest::widthDrag_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<qreal>("pixelScale");
    QTest::addColumn<QList<qreal>>("path");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("annotationWidth");
    QTest::addColumn<int>("steps");
    const QList<qreal> toTheEnd{40, 120, 500};
    QTest::newRow("arrow, to past the end") << "arrow" << 1.0 << toTheEnd << 20.0 << 20.0 << 1;
    QTest::newRow("arrow at pixel scale 2") << "arrow" << 2.0 << toTheEnd << 20.0 << 40.0 << 1;
    QTest::newRow("arrow, to past the start") << "arrow" << 1.0 << QList<qreal>{90, -30} << 1.0 << 1.0 << 1;
    // One position means a press and release with no move between. 17 + 6 × 156 / 19 is about
    // 66.3, cut to 66, and still rounds to step 7.
    QTest::newRow("arrow, press without moving") << "arrow" << 1.0 << QList<qreal>{17 + 6 * 156 / 19.0} << 7.0
                                                 << 7.0 << 1;
    // The drag passes through 14 at position 120 and ends at 41, which maps to 3.92 and so to 4,
    // the width it began with. No net change means no undo step.
    QTest::newRow("arrow, back where it started") << "arrow" << 1.0
                                                  << QList<qreal>{120, 17 + 3 * 156 / 19.0} << 4.0 << 4.0 << 0;
    QTest::newRow("nothing selected") << "none" << 1.0 << toTheEnd << 20.0 << 4.0 << 0;
    QTest::newRow("rectangle keeps its width") << "rectangle" << 1.0 << toTheEnd << 20.0 << 4.0 << 0;
}

// One press, moves and release on the wedge; the undo history grows by at most one step.
void ArrowOptionsPanelTest::widthDrag()
{
    QFETCH(QString, selection);
    QFETCH(qreal, pixelScale);
    QFETCH(QList<qreal>, path);
    QFETCH(qreal, width);
    QFETCH(qreal, annotationWidth);
    QFETCH(int, steps);
    Bar bar(pixelScale);
    if (selection == QLatin1String("arrow"))
        bar.select(makeArrow());
    else if (selection == QLatin1String("rectangle"))
        bar.select(makeRect({10, 10}, {90, 60}));
    else
        bar.model->add(makeArrow());
    // Read after the annotation was added, so the difference taken below counts the drag alone.
    const int undoBefore = bar.model->undoCount();

    WedgeSlider *wedge = bar.wedge();
    QTest::mousePress(wedge, Qt::LeftButton, {}, QPoint(int(path.first()), 15));
    for (qreal x : path.mid(1))
        QTest::mouseMove(wedge, QPoint(int(x), 15));
    QTest::mouseRelease(wedge, Qt::LeftButton, {}, QPoint(int(path.last()), 15));
    Bar::settle();

    QCOMPARE(bar.model->strokeWidth(), width);
    QCOMPARE(Settings::shared().strokeWidth(), width);
    QCOMPARE(bar.first().lineWidth, annotationWidth);
    QCOMPARE(bar.model->undoCount() - undoBefore, steps);
    QCOMPARE(wedge->value(), width);
    if (steps > 0) {
        // One undo must go back past the whole drag to the original 4, not to a width the knob
        // passed on its way.
        bar.model->undo();
        QCOMPARE(bar.first().lineWidth, 4.0);
    }
}

void ArrowOptionsPanelTest::widthDragWritesOnlyNewSteps()
{
    Bar bar;
    bar.select(makeArrow());
    QSignalSpy stored(&Settings::shared(), &Settings::strokeWidthChanged);
    WedgeSlider *wedge = bar.wedge();
    // Step 5 lies at 17 + 4 × 156 / 19, about 49.8, so the press lands on 50.
    const int step5 = qRound(17 + 4 * 156 / 19.0);
    QTest::mousePress(wedge, Qt::LeftButton, {}, QPoint(step5, 15));
    // Positions 49 to 52 map to between 4.9 and 5.3 and so stay on step 5. Position 59 maps to
    // about 6.1, the next step.
    for (int dx : {1, 2, -1, 0, 2})
        QTest::mouseMove(wedge, QPoint(step5 + dx, 15));
    QTest::mouseMove(wedge, QPoint(step5 + 9, 15));
    QTest::mouseRelease(wedge, Qt::LeftButton, {}, QPoint(step5 + 9, 15));
    // Seven mouse moves and presses may write just two values: 5 at the press, coming from 4, and
    // 6 at the far move. Repeats of the same step must not be stored again.
    QCOMPARE(stored.count(), 2);
    QCOMPARE(stored.at(0).at(0).toDouble(), 5.0);
    QCOMPARE(stored.at(1).at(0).toDouble(), 6.0);
}

// While the colour dialog's live changes are still one open step, a drag of the wedge joins
// that step: one undo takes back colour and width together, in the order they were made.
void ArrowOptionsPanelTest::widthDragJoinsAnOpenRestyle()
{
    Bar bar;
    bar.select(makeArrow());
    const int undoBefore = bar.model->undoCount();
    // Opens the step by hand, as the colour dialog would. The drag then runs inside it, and its
    // own press and release must neither close the step nor start a second one.
    bar.model->beginRestyle();
    bar.model->restyleSelected([](Annotation &a) { a.color = Qt::blue; });
    WedgeSlider *wedge = bar.wedge();
    QTest::mousePress(wedge, Qt::LeftButton, {}, QPoint(40, 15));
    // Position 150 maps to about 17.2, so the width does change, and the undo below has both a
    // colour and a width to take back.
    QTest::mouseMove(wedge, QPoint(150, 15));
    QTest::mouseRelease(wedge, Qt::LeftButton, {}, QPoint(150, 15));
    bar.model->endRestyle();
    QCOMPARE(bar.model->undoCount(), undoBefore + 1);
    bar.model->undo();
    QCOMPARE(bar.first().color, QColor(Qt::red));
    QCOMPARE(bar.first().lineWidth, 4.0);
}

// A click on a style has three effects: the model's style for new arrows, the stored setting, and
// the selected arrow as one undo step. The undo is checked on the arrow.
void ArrowOptionsPanelTest::styleButtonRestylesTheSelectedArrow()
{
    Bar bar;
    bar.select(makeArrow());
    const ArrowStyle before = bar.first().arrowStyle;
    const int undoBefore = bar.model->undoCount();
    QTest::mouseClick(bar.button(QStringLiteral("Doble punta")), Qt::LeftButton);
    QCOMPARE(bar.model->arrowStyle(), ArrowStyle::double_);
    QCOMPARE(Settings::shared().arrowStyle(), ArrowStyle::double_);
    QCOMPARE(bar.first().arrowStyle, ArrowStyle::double_);
    QCOMPARE(bar.model->undoCount(), undoBefore + 1);
    bar.model->undo();
    QCOMPARE(bar.first().arrowStyle, before);
}

// With a rectangle selected, the button still changes the model's style for later arrows but must
// not touch the rectangle's own arrowStyle field.
void ArrowOptionsPanelTest::styleButtonLeavesOtherKinds()
{
    Bar bar;
    bar.select(makeRect({10, 10}, {90, 60}));
    const ArrowStyle before = bar.first().arrowStyle;
    QTest::mouseClick(bar.button(QStringLiteral("Contorno")), Qt::LeftButton);
    QCOMPARE(bar.model->arrowStyle(), ArrowStyle::outline);
    QCOMPARE(bar.first().arrowStyle, before);
}

void ArrowOptionsPanelTest::selectedStyleIsBrandColoured()
{
    Bar bar;
    QTest::mouseClick(bar.button(QStringLiteral("Doble punta")), Qt::LeftButton);
    Bar::settle();
    for (ArrowStyle style : allCases<ArrowStyle>()) {
        // The buttons' tooltips are the style titles, so every style can be found without
        // repeating its Spanish name.
        const QImage cell = grabbed(bar.button(title(style)));
        // The corner of the cell is clear of the glyph.
        const QColor corner(cell.pixel(4, 4));
        if (style == ArrowStyle::double_) {
            QCOMPARE(corner, Palette::brand());
            // (19, 15) is the middle of a 38 by 30 cell, where the double arrow's glyph passes,
            // drawn in white on the brand colour.
            QCOMPARE(QColor(cell.pixel(19, 15)), QColor(Qt::white));
        } else {
            QVERIFY2(corner != Palette::brand(), qPrintable(title(style)));
        }
    }
}

void ArrowOptionsPanelTest::swatchShowsTheModelsColour()
{
    Bar bar;
    bar.model->setColor(QColor(0x12, 0x9a, 0x3c));
    Bar::settle();
    const QImage swatch = grabbed(bar.button(QStringLiteral("Color de la flecha")));
    QCOMPARE(QColor(swatch.pixel(15, 15)), QColor(0x12, 0x9a, 0x3c));
}

// Clicked twice through the window system, the swatch opens the chooser and closes it again;
// a colour picked there shows on the swatch at once.
void ArrowOptionsPanelTest::swatchOpensAndClosesTheColourChooser()
{
    Bar bar;
    PlainButton *swatch = bar.button(QStringLiteral("Color de la flecha"));
    auto click = [&] {
        // The click goes to the host's native window, so the position has to be translated from
        // the swatch into host coordinates.
        QTest::mouseClick(bar.host.windowHandle(), Qt::LeftButton, {}, swatch->mapTo(&bar.host, swatch->rect().center()));
    };
    click();
    // The popover is looked up once and used through closing and reopening, which requires the
    // swatch to keep it as a hidden child and not delete it.
    auto *popover = swatch->findChild<Popover *>();
    QVERIFY(popover);
    QVERIFY(popover->isVisible());
    auto *chooser = popover->findChild<ColorChooser *>();
    QVERIFY(chooser);
    chooser->pick(QColor(0x20, 0x40, 0xe0));
    Bar::settle();
    QCOMPARE(QColor(grabbed(swatch).pixel(15, 15)), QColor(0x20, 0x40, 0xe0));
    // The press on the swatch while the popover is open must close it for good. If the same click
    // also counted as a fresh one, the popover would open again straight away.
    click();
    QVERIFY(!popover->isVisible());
    click();
    QVERIFY(popover->isVisible());
    // Emitted from here in the chooser's place. The popover has to close during the signal, as no
    // settle() follows.
    emit chooser->dismissRequested();
    QVERIFY(!popover->isVisible());
}

void ArrowOptionsPanelTest::outlineGlyphVertices()
{
    const QPainterPath path = ArrowStyleIcon::path(ArrowStyle::outline, QSizeF(38, 30));
    // The arrow is mirrored about y = 15, the middle of the cell. Its shaft widens from 4.4 at x =
    // 9 to 5.6 at x = 21, and the head spans 13 there before it narrows to the tip at (29, 15).
    const QList<QPointF> expected{{9, 12.8}, {21, 12.2}, {21, 8.5}, {29, 15}, {21, 21.5}, {21, 17.8}, {9, 17.2}};
    QList<QPointF> vertices;
    for (int i = 0; i < path.elementCount(); ++i)
        vertices.append(path.elementAt(i));
    // Closing adds the first point again.
    QCOMPARE(vertices.mid(0, expected.size()), expected);
    // Filled and outline share one path, so a change to the shape of either has to keep both
    // alike.
    QCOMPARE(ArrowStyleIcon::path(ArrowStyle::filled, QSizeF(38, 30)), path);
}

QTEST_MAIN(ArrowOptionsPanelTest)
#include "ArrowOptionsPanelTest.moc"
