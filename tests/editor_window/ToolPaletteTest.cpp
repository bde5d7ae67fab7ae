#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"
#include "EditorFixture.h"

#include "editor/EditorModel.h"
#include "editor_window/bar/CropControls.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/bar/InstrumentView.h"
#include "editor_window/palette/LiftEffect.h"
#include "editor_window/palette/ToolButton.h"
#include "editor_window/palette/ToolPalette.h"
#include "editor_window/palette/ToolSections.h"
#include "services/Settings.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

const PrivateHome privateHome;

Q_DECLARE_METATYPE(PaletteEdge)
Q_DECLARE_METATYPE(Tool)

namespace {

// A palette on its own in a window, with a counter for its drag end.
struct Palette {
    explicit Palette(PaletteEdge edge = PaletteEdge::bottom)
    {
        model->setPaletteEdge(edge);
        model->setToolbarHidden(false);
        window.resize(1200, 800);
        palette = new ToolPalette(model.get(), [this] { ++snaps; }, &window);
        palette->move(100, 600);
        window.show();
        settle();
    }

    // Presses the grip, moves by each offset in turn (from the press), then releases.
    void dragGrip(const QList<QPointF> &moves)
    {
        QWidget *grip = palette->grip();
        const QPointF start = grip->mapToGlobal(QPointF(grip->rect().center()));
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (const QPointF &move : moves) {
            send(QEvent::MouseMove, start + move, Qt::LeftButton);
            offsets.append(palette->pos() - QPoint(100, 600));
            dragging.append(palette->isDragging());
            lifted.append(palette->lift()->scale() == 1.03 && palette->lift()->shadowOpacity() == 0.25);
            // Nothing may put the palette back at its place while it is dragged.
            settle();
            QCOMPARE(palette->pos() - QPoint(100, 600), offsets.last());
        }
        send(QEvent::MouseButtonRelease, start + (moves.isEmpty() ? QPointF() : moves.last()), Qt::NoButton);
        settle();
    }

    void send(QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
    {
        QWidget *grip = palette->grip();
        QMouseEvent event(type, grip->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    }

    std::unique_ptr<EditorModel> model = std::make_unique<EditorModel>(makeShot(400, 300), Settings::shared());
    QWidget window;
    ToolPalette *palette;
    int snaps = 0;
    QList<QPoint> offsets;
    QList<bool> dragging;
    QList<bool> lifted;
};

// The smallest rectangle holding every pixel of `image` that `belongs`.
QRect boundsOf(const QImage &image, const std::function<bool(const QColor &)> &belongs)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (belongs(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// WCAG's relative luminance and contrast ratio.
qreal luminance(const QColor &color)
{
    const auto linear = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// How a light glyph or text in `area` reads on `ground`: the contrast of its ink at `quantile`
// of its lightness. Text is judged by the cores of its strokes; a glyph by its lighter quarter,
// so that a few bright corners cannot pass for a readable drawing.
qreal inkContrast(const QImage &image, const QRect &area, const QColor &ground, qreal quantile)
{
    QList<qreal> ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const qreal l = luminance(image.pixelColor(x, y));
            if (l > luminance(ground) * 1.5 + 0.01)
                ink.append(l);
        }
    }
    if (ink.size() < 8)
        return 1;
    std::sort(ink.begin(), ink.end());
    const qreal lines = ink[qsizetype((ink.size() - 1) * quantile)];
    return (lines + 0.05) / (luminance(ground) + 0.05);
}

} // namespace

class ToolPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useEditorTestSetup(); }
    void layoutPerEdge_data();
    void layoutPerEdge();
    void instrumentOffsets();
    void exactlyOneToolLooksSelected_data();
    void exactlyOneToolLooksSelected();
    void pickingAToolAssignsIt();
    void gripDragThreshold_data();
    void gripDragThreshold();
    void dragToAnotherEdgeLeavesThePlacingToTheWindow();
    void hiddenPaletteShowsNothing();
    void hidingEndsADragUnderWay();
    void editorDocksTheDraggedPaletteAtTheMouse();
    void cropControlsReadOnTheGlass();
    void liftedLook_data();
    void liftedLook();
    void draggedPaletteIsDrawnThreePercentLarger();
    void showingAndHidingFade();
};

void ToolPaletteTest::layoutPerEdge_data()
{
    QTest::addColumn<PaletteEdge>("edge");
    QTest::addColumn<qreal>("angle");
    QTest::newRow("bottom") << PaletteEdge::bottom << 0.0;
    QTest::newRow("top: upside down") << PaletteEdge::top << 180.0;
    QTest::newRow("left: tips to the right") << PaletteEdge::left << 90.0;
    QTest::newRow("right: tips to the left") << PaletteEdge::right << -90.0;
}

// A column at the sides with the shape tools two to a row and crop alone last; a row at the
// top and bottom. The same widgets in either.
void ToolPaletteTest::layoutPerEdge()
{
    QFETCH(PaletteEdge, edge);
    QFETCH(qreal, angle);
    Palette p(edge == PaletteEdge::bottom ? PaletteEdge::left : PaletteEdge::bottom);
    const QList<ToolButton *> shapes = p.palette->shapeButtons();
    p.model->setPaletteEdge(edge);
    settle();

    QCOMPARE(p.palette->shapeButtons(), shapes);
    QCOMPARE(p.palette->sections()->vertical(), isVertical(edge));
    for (InstrumentView *instrument : p.palette->instruments()) {
        QCOMPARE(InstrumentView::angle(instrument->edge()), angle);
        QCOMPARE(instrument->size(), isVertical(edge) ? QSize(64, 34) : QSize(34, 64));
    }
    QStringList tools;
    for (ToolButton *button : shapes)
        tools << rawValue(button->tool());
    QCOMPARE(tools, QStringList({"select", "arrow", "line", "rectangle", "ellipse", "text", "step", "blur", "crop"}));

    const QSize size = p.palette->size();
    if (isVertical(edge)) {
        QVERIFY(size.height() > size.width());
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(shapes[i]->x(), shapes[i % 2]->x());
            QCOMPARE(shapes[i]->y(), shapes[i - i % 2]->y());
        }
        QVERIFY(shapes[1]->x() > shapes[0]->x());
        QVERIFY(shapes[8]->y() > shapes[7]->y());
        QCOMPARE(shapes[1]->x() - shapes[0]->x(), 31 + 2);
        // Two columns of 31 with 2 between them, framed 66 wide.
        QCOMPARE(shapes[0]->parentWidget()->width(), 66);
    } else {
        QVERIFY(size.width() > size.height());
        for (int i = 1; i < 9; ++i) {
            QCOMPARE(shapes[i]->y(), shapes[0]->y());
            QCOMPARE(shapes[i]->x() - shapes[i - 1]->x(), 29 + 2);
        }
    }
    // The palette is as large as its content; the window places it from this size.
    QCOMPARE(p.palette->size(), p.palette->sizeHint());
}

void ToolPaletteTest::instrumentOffsets()
{
    QCOMPARE(InstrumentView::offset(true, false), 2);
    QCOMPARE(InstrumentView::offset(true, true), 2);
    QCOMPARE(InstrumentView::offset(false, true), 16);
    QCOMPARE(InstrumentView::offset(false, false), 22);
}

void ToolPaletteTest::exactlyOneToolLooksSelected_data()
{
    QTest::addColumn<Tool>("tool");
    for (Tool tool : allCases<Tool>())
        QTest::newRow(qPrintable(rawValue(tool))) << tool;
}

void ToolPaletteTest::exactlyOneToolLooksSelected()
{
    QFETCH(Tool, tool);
    Palette p;
    p.model->setTool(tool);
    settle();
    QStringList selected;
    for (InstrumentView *instrument : p.palette->instruments()) {
        if (instrument->isSelected())
            selected << rawValue(instrument->tool());
    }
    for (ToolButton *button : p.palette->shapeButtons()) {
        if (button->isSelected())
            selected << rawValue(button->tool());
    }
    QCOMPARE(selected, QStringList(rawValue(tool)));
}

void ToolPaletteTest::pickingAToolAssignsIt()
{
    Palette p;
    QTest::mouseClick(p.palette->instruments()[1], Qt::LeftButton);
    QCOMPARE(p.model->tool(), Tool::highlighter);
    QTest::mouseClick(p.palette->shapeButtons()[6], Qt::LeftButton);
    QCOMPARE(p.model->tool(), Tool::step);
    QCOMPARE(p.palette->instruments()[0]->toolTip(), QStringLiteral("Lápiz (P)"));
    QCOMPARE(p.palette->shapeButtons()[0]->toolTip(), QStringLiteral("Seleccionar y mover (V)"));
    QCOMPARE(p.palette->shapeButtons()[7]->toolTip(), QStringLiteral("Difuminar / pixelar (B)"));
}

void ToolPaletteTest::gripDragThreshold_data()
{
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<QList<QPoint>>("offsets");
    QTest::addColumn<int>("snaps");

    QTest::newRow("a press alone") << QList<QPointF>() << QList<QPoint>() << 0;
    QTest::newRow("under 10 points") << QList<QPointF>{{6, 6}, {9, 0}} << QList<QPoint>{{0, 0}, {0, 0}} << 0;
    QTest::newRow("10 points") << QList<QPointF>{{0, -10}} << QList<QPoint>{{0, -10}} << 1;
    QTest::newRow("a longer drag") << QList<QPointF>{{4, -4}, {-30, -120}, {-200, -300}}
                                   << QList<QPoint>{{0, 0}, {-30, -120}, {-200, -300}} << 1;
}

// A drag moves the palette with the pointer once it has gone 10 points, and ends in one
// snapToMouse; the palette then goes back to its place, since the edge stayed the same.
void ToolPaletteTest::gripDragThreshold()
{
    QFETCH(QList<QPointF>, moves);
    QFETCH(QList<QPoint>, offsets);
    QFETCH(int, snaps);
    Palette p;
    p.dragGrip(moves);
    QCOMPARE(p.offsets, offsets);
    QCOMPARE(p.snaps, snaps);
    QCOMPARE(p.palette->pos(), QPoint(100, 600));
    QVERIFY(!p.palette->isDragging());
    // Only a drag under way grows the palette and casts a shadow.
    for (int i = 0; i < p.dragging.size(); ++i) {
        QCOMPARE(p.dragging[i], offsets[i] != QPoint(0, 0));
        QCOMPARE(p.lifted[i], p.dragging[i]);
    }
    QVERIFY(p.palette->lift()->isAtRest());
}

void ToolPaletteTest::dragToAnotherEdgeLeavesThePlacingToTheWindow()
{
    Palette p;
    p.palette->deleteLater();
    settle();
    p.palette = new ToolPalette(p.model.get(), [&p] { p.model->setPaletteEdge(PaletteEdge::left); }, &p.window);
    p.palette->move(100, 600);
    p.palette->show();
    p.dragGrip({{-50, -300}});
    QCOMPARE(p.model->paletteEdge(), PaletteEdge::left);
    QCOMPARE(p.palette->pos(), QPoint(50, 300));
}

void ToolPaletteTest::hiddenPaletteShowsNothing()
{
    Palette p;
    p.model->setToolbarHidden(true);
    settle();
    QVERIFY(!p.palette->isVisible());
    p.model->setToolbarHidden(false);
    settle();
    QVERIFY(p.palette->isVisible());
}

// Tab can hide the palette in the middle of a drag, whose release then never reaches the grip:
// the palette comes back at rest, with no shadow left behind on the canvas.
void ToolPaletteTest::hidingEndsADragUnderWay()
{
    Palette p;
    QWidget *grip = p.palette->grip();
    const QPointF start = grip->mapToGlobal(QPointF(grip->rect().center()));
    p.send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    p.send(QEvent::MouseMove, start + QPointF(-40, -200), Qt::LeftButton);
    QVERIFY(p.palette->isDragging());
    p.model->setToolbarHidden(true);
    settle();
    QVERIFY(p.palette->lift()->isAtRest());
    p.model->setToolbarHidden(false);
    settle();
    QVERIFY(!p.palette->isDragging());
    QCOMPARE(p.palette->pos(), QPoint(100, 600));
    p.palette->move(120, 600);
    QCOMPARE(p.palette->pos(), QPoint(120, 600));
    QCOMPARE(p.snaps, 0);
}

// The editor hosts the palette, and the end of a drag docks it at the edge nearest the mouse.
void ToolPaletteTest::editorDocksTheDraggedPaletteAtTheMouse()
{
    Settings::shared().setPaletteEdge(PaletteEdge::bottom);
    Settings::shared().setToolbarHidden(false);
    EditorWindowController editor(sampleShot(), Settings::shared());
    editor.window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
    settle();
    auto *palette = editor.window()->findChild<ToolPalette *>(QStringLiteral("palette"));
    QVERIFY(palette);

    QWidget *content = editor.window()->findChild<QWidget *>(QStringLiteral("content"));
    const QPoint leftMiddle = content->mapToGlobal(QPoint(20, content->height() / 2));
    QWidget *grip = palette->grip();
    const QPointF start = grip->mapToGlobal(QPointF(grip->rect().center()));
    const auto send = [&](QEvent::Type type, QPointF global) {
        QMouseEvent event(type, grip->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    const QPoint docked = palette->pos();
    send(QEvent::MouseButtonPress, start);
    send(QEvent::MouseMove, leftMiddle);
    // The window lays nothing out under the dragged palette, shadow and all.
    settle();
    QCOMPARE(palette->pos(), docked + (leftMiddle - start.toPoint()));
    QCursor::setPos(leftMiddle);
    send(QEvent::MouseButtonRelease, leftMiddle);
    QCOMPARE(editor.model()->paletteEdge(), PaletteEdge::left);
    settle();
    QTRY_VERIFY(palette->geometry().left() == 14);
    QVERIFY(palette->height() > palette->width());
}

// On the glass over a light capture, "Recortar" and the crop glyph read clearly: white text at
// 4.5:1 on its brand fill, the glyph at 4.5:1 on the glass.
void ToolPaletteTest::cropControlsReadOnTheGlass()
{
    Palette p;
    QPalette light = p.window.palette();
    light.setColor(QPalette::Window, QColor(0xF4, 0xF5, 0xF7));
    p.window.setPalette(light);
    p.window.setAutoFillBackground(true);
    p.model->setTool(Tool::crop);
    p.model->setCropRect(QRectF(10, 20, 100, 60));
    settle();
    CropControls *crop = p.palette->sections()->cropControls();
    QVERIFY(crop->isVisible());
    const QImage image = p.window.grab().toImage();
    QCOMPARE(image.devicePixelRatio(), 1.0);
    const auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(&p.window, QPoint(0, 0)), w->size()); };

    const QRect button = inWindow(crop->cropButton());
    const QColor fill = image.pixelColor(button.left() + 5, button.center().y());
    const qreal text = inkContrast(image, button.adjusted(4, 4, -4, -4), fill, 0.95);
    QVERIFY2(text >= 4.5, qPrintable(QStringLiteral("Recortar on %1: %2").arg(fill.name()).arg(text)));

    const QRect symbol = inWindow(crop->symbol());
    const QColor glass = image.pixelColor(symbol.left() - 3, symbol.center().y());
    const qreal glyph = inkContrast(image, symbol, glass, 0.75);
    QVERIFY2(glyph >= 4.5, qPrintable(QStringLiteral("glyph on %1: %2").arg(glass.name()).arg(glyph)));
}

void ToolPaletteTest::liftedLook_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<qreal>("shadow");
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<QColor>("underBlank");
    QTest::newRow("at rest") << 1.0 << 1.0 << 0.0 << QSize(200, 100) << QColor(255, 255, 255);
    QTest::newRow("dragged: 3 % larger, black 25 % below") << 1.03 << 1.0 << 0.25 << QSize(206, 103)
                                                            << QColor(191, 191, 191);
    QTest::newRow("coming or going") << 0.96 << 1.0 << 0.0 << QSize(192, 96) << QColor(255, 255, 255);
}

// A picture of the widget at the look's scale about its centre, over a shadow of the look's
// opacity: red widgets show the drawn size, blank ones what lies under them.
void ToolPaletteTest::liftedLook()
{
    QFETCH(qreal, scale);
    QFETCH(qreal, opacity);
    QFETCH(qreal, shadow);
    QFETCH(QSize, drawn);
    QFETCH(QColor, underBlank);
    QWidget window;
    window.resize(600, 300);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    auto *red = new QWidget(&window);
    red->setGeometry(50, 100, 200, 100);
    QPalette redPalette = red->palette();
    redPalette.setColor(QPalette::Window, Qt::red);
    red->setPalette(redPalette);
    red->setAutoFillBackground(true);
    auto *blank = new QWidget(&window);
    blank->setGeometry(350, 100, 200, 100);
    for (QWidget *w : {red, blank}) {
        auto *lift = new LiftEffect(10, w);
        lift->setLook(scale, opacity, shadow);
        w->setGraphicsEffect(lift);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage image = window.grab().toImage();
    QCOMPARE(image.devicePixelRatio(), 1.0);
    const QRect bounds = boundsOf(image, [](const QColor &c) { return c.red() > 200 && c.green() < 60; });
    QVERIFY(std::abs(bounds.width() - drawn.width()) <= 1);
    QVERIFY(std::abs(bounds.height() - drawn.height()) <= 1);
    QVERIFY(std::abs(bounds.center().x() - 150) <= 1 && std::abs(bounds.center().y() - 150) <= 1);
    const QColor under = image.pixelColor(450, 150);
    QVERIFY2(std::abs(under.red() - underBlank.red()) <= 1 && under.red() == under.blue(), qPrintable(under.name()));
}

// Mid-drag the palette is drawn 3 % larger about its centre, and back at its size at rest.
void ToolPaletteTest::draggedPaletteIsDrawnThreePercentLarger()
{
    Palette p;
    QPalette white = p.window.palette();
    white.setColor(QPalette::Window, Qt::white);
    p.window.setPalette(white);
    p.window.setAutoFillBackground(true);
    settle();
    // The dark glass; its shadow is lighter than this on white.
    const auto glass = [](const QColor &c) { return c.lightness() < 150; };
    const QRect rest = boundsOf(p.window.grab().toImage(), glass);
    QCOMPARE(rest, p.palette->geometry());

    QWidget *grip = p.palette->grip();
    const QPointF start = grip->mapToGlobal(QPointF(grip->rect().center()));
    p.send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    p.send(QEvent::MouseMove, start + QPointF(-40, -200), Qt::LeftButton);
    settle();
    const QRect dragged = boundsOf(p.window.grab().toImage(), glass);
    const QSizeF grown = QSizeF(p.palette->size()) * 1.03;
    QVERIFY2(std::abs(dragged.width() - grown.width()) <= 1.5 && std::abs(dragged.height() - grown.height()) <= 1.5,
             qPrintable(QStringLiteral("%1 x %2").arg(dragged.width()).arg(dragged.height())));
    QVERIFY((QPointF(dragged.center()) - QRectF(p.palette->geometry()).center()).manhattanLength() <= 2);

    p.send(QEvent::MouseButtonRelease, start + QPointF(-40, -200), Qt::NoButton);
    settle();
    QCOMPARE(boundsOf(p.window.grab().toImage(), glass), p.palette->geometry());
}

// With animations on, hiding fades the palette out at 96 % before it goes; showing brings it back
// from there.
void ToolPaletteTest::showingAndHidingFade()
{
    Motion::setEnabled(true);
    const auto animationsOff = qScopeGuard([] { Motion::setEnabled(false); });
    Palette p;
    auto *transition = p.palette->findChild<QVariantAnimation *>(QStringLiteral("paletteTransition"));
    QVERIFY(transition);
    p.model->setToolbarHidden(true);
    settle();
    QVERIFY(p.palette->isVisible());
    QCOMPARE(transition->state(), QAbstractAnimation::Running);
    transition->setCurrentTime(transition->duration() / 2);
    QVERIFY(p.palette->lift()->opacity() > 0 && p.palette->lift()->opacity() < 1);
    QVERIFY(p.palette->lift()->scale() > 0.96 && p.palette->lift()->scale() < 1);
    transition->setCurrentTime(transition->duration());
    QVERIFY(!p.palette->isVisible());

    p.model->setToolbarHidden(false);
    settle();
    QVERIFY(p.palette->isVisible());
    QCOMPARE(p.palette->lift()->opacity(), 0.0);
    QCOMPARE(p.palette->lift()->scale(), 0.96);
    transition->setCurrentTime(transition->duration());
    QVERIFY(p.palette->isVisible());
    QVERIFY(p.palette->lift()->isAtRest());
}

QTEST_MAIN(ToolPaletteTest)
#include "ToolPaletteTest.moc"
