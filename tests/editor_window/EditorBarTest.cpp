/*
 * Shows the editor's top bar in a window and checks its buttons, readouts, popover and drawing.
 * `Bar` builds it on a model, a `HoverInfo` and a set of commands that merely note their names, so
 * button tests read `called` while history and readout tests change the model or the hover data
 * and look at the widgets. Changes are followed by `settle()` before widgets that update through
 * events are read. Buttons are found by tooltip, which for the palette toggle depends on its
 * state. One test uses the commands of a real window controller instead, without building a bar.
 * Looks are checked by reading single pixels of grabbed images.
 */
#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"

#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"
#include "editor_window/bar/BarButton.h"
#include "editor_window/bar/EditorBar.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/bar/InfoPanel.h"
#include "editor_window/Motion.h"
#include "editor_window/palette/PalettePositionMenu.h"
#include "editor_window/popovers/Popover.h"
#include "services/HUDView.h"
#include "services/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

#include <memory>

// Constructed before `main` like other globals, so it is in place before the tests first use the
// settings.
const PrivateHome privateHome;

namespace {

// The bar on a model, in a shown window, with commands that record their names.
struct Bar {
    // The model is the one member set here in the initialiser list; the bar follows in the body,
    // because it needs the filled commands.
    explicit Bar(const CaptureResult &shot = makeShot(400, 300))
        : model(std::make_unique<EditorModel>(shot, Settings::shared()))
    {
        EditorBar::Commands commands;
        // Walks over pointers to the members of `Commands`, so one lambda can fill all eight. Each
        // lambda keeps its own copy of the name and a pointer to this `Bar`, which therefore must
        // not be copied or moved once built.
        for (auto [slot, name] : {std::pair{&EditorBar::Commands::undo, "undo"}, {&EditorBar::Commands::redo, "redo"},
                                  {&EditorBar::Commands::copy, "copy"}, {&EditorBar::Commands::quickSave, "quickSave"},
                                  {&EditorBar::Commands::insertImage, "insertImage"}, {&EditorBar::Commands::pin, "pin"},
                                  {&EditorBar::Commands::extractText, "extractText"},
                                  {&EditorBar::Commands::saveAs, "saveAs"}})
            commands.*slot = [this, name = QString::fromLatin1(name)] { called.append(name); };
        bar = new EditorBar(model.get(), &hover, commands, &window);
        window.resize(1100, EditorBar::barHeight);
        // No layout ties the bar to the window, so its size is set by hand, here and wherever a
        // test resizes the window.
        bar->resize(window.size());
        window.show();
        settle();
    }

    static void settle() { QCoreApplication::processEvents(); }

    // `T` narrows the search to one button class, for tests that need more than `QAbstractButton`
    // offers. The result is null when no tooltip matches exactly.
    template <typename T = QAbstractButton>
    T *button(const QString &help) const
    {
        for (T *b : bar->findChildren<T *>()) {
            if (b->toolTip() == help)
                return b;
        }
        return nullptr;
    }
    InfoPanel *info() const { return bar->findChild<InfoPanel *>(); }
    // Clicks through the window system, so that an open popover sees the press first.
    void clickInWindow(QWidget *target)
    {
        // The position is converted to window coordinates, so the target has to be a descendant of
        // `window`.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          target->mapTo(&window, target->rect().center()));
    }

    // Members are destroyed from the last to the first: the window, and the bar in it, go while
    // `model` and `hover`, which the bar was given, still exist.
    HoverInfo hover;
    std::unique_ptr<EditorModel> model;
    QWidget window;
    EditorBar *bar;
    QStringList called;
};

// These texts are the lookup keys for `button()` and must match the bar's tooltips character for
// character.
const QString undoHelp = QStringLiteral("Deshacer (Ctrl+Z)");
const QString redoHelp = QStringLiteral("Rehacer (Ctrl+Mayús+Z)");
const QString clearHelp = QStringLiteral("Borrar todas las anotaciones");
const QString beautifyHelp = QStringLiteral("Embellecer: fondo con degradado, esquinas y sombra");

// Converts to one fixed format, so pixels read the same whatever format the grab delivers.
QImage grabbed(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// Adds up the differences of the three channels: 0 for equal colours, 765 between black and white.
// Alpha is not compared.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

class EditorBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void historyButtonsFollowTheHistory_data();
    void historyButtonsFollowTheHistory();
    void disabledButtonShowsNoHighlight();
    void clearRemovesEveryAnnotation();
    void buttonsReachTheirCommands_data();
    void buttonsReachTheirCommands();
    void controllerCommandsReachItWhileItExists();
    void readoutTexts_data();
    void readoutTexts();
    void colorButtonCopiesTheHexText();
    void paletteToggle();
    void paletteToggleMenuDocksThePalette();
    void beautifyButtonShowsTheFirstGradient();
    void beautifyButtonTogglesThePopover();
    void titleStaysClearOfTheButtons();
    void hairlineAlongTheBottom();
};

void EditorBarTest::initTestCase()
{
    // Runs once before all tests. With motion off, they can check the new state straight after an
    // action.
    Motion::setEnabled(false);
    // The palette has to start visible: the position menu test finds its button by the "Ocultar"
    // tooltip without showing the palette first.
    Settings::shared().setToolbarHidden(false);
}

void EditorBarTest::historyButtonsFollowTheHistory_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("redo");
    QTest::addColumn<bool>("clear");
    QTest::newRow("fresh") << QStringList{} << false << false << false;
    QTest::newRow("one annotation") << QStringList{"add"} << true << false << true;
    // Undoing the one annotation empties the document, so there is nothing to clear and nothing
    // more to undo, just one step to redo.
    QTest::newRow("undone") << QStringList{"add", "undo"} << false << true << false;
    QTest::newRow("redone") << QStringList{"add", "undo", "redo"} << true << false << true;
    // Clearing is a step of its own, so it can be undone, while the clear button goes off because
    // no annotation is left.
    QTest::newRow("cleared") << QStringList{"add", "clear"} << true << false << false;
}

void EditorBarTest::historyButtonsFollowTheHistory()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, undo);
    QFETCH(bool, redo);
    QFETCH(bool, clear);
    Bar bar;
    for (const QString &edit : edits) {
        // Words other than "add", "undo" and "redo" all end in the last branch and clear the
        // annotations, so a misspelt edit would clear too.
        if (edit == QLatin1String("add"))
            bar.model->add(makeRect({10, 10}));
        else if (edit == QLatin1String("undo"))
            bar.model->undo();
        else if (edit == QLatin1String("redo"))
            bar.model->redo();
        else
            bar.model->clearAnnotations();
    }
    Bar::settle();
    QCOMPARE(bar.button(undoHelp)->isEnabled(), undo);
    QCOMPARE(bar.button(redoHelp)->isEnabled(), redo);
    QCOMPARE(bar.button(clearHelp)->isEnabled(), clear);
}

// Under the pointer an enabled button shows its highlight behind the symbol; a disabled one
// shows none and draws its symbol fainter.
void EditorBarTest::disabledButtonShowsNoHighlight()
{
    Bar bar;
    auto *button = bar.button<BarButton>(undoHelp);
    // A point near the left edge at about mid height, where the highlight shows but the symbol
    // does not reach.
    const QPoint corner(2, 14);
    auto pixels = [&](bool enabled, bool hovered) {
        // Both states are set by hand: the button is enabled whatever the history says, and the
        // hover attribute stands in for a real pointer, whose place a test can't rely on.
        button->setEnabled(enabled);
        button->setAttribute(Qt::WA_UnderMouse, hovered);
        return grabbed(button);
    };
    const QColor plain = pixels(true, false).pixel(corner);
    QVERIFY(pixels(true, true).pixel(corner) != plain.rgb());
    // Disabled and hovered must look exactly like enabled and not hovered at this point.
    QCOMPARE(QColor(pixels(false, true).pixel(corner)), plain);
    auto darkest = [](const QImage &image) {
        int least = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    // A higher grey value is lighter, so the darkest pixel of the disabled symbol must be more
    // than 40 levels lighter than that of the enabled one.
    QVERIFY(darkest(pixels(false, false)) > darkest(pixels(true, false)) + 40);
}

void EditorBarTest::clearRemovesEveryAnnotation()
{
    Bar bar;
    bar.model->add(makeRect({10, 10}));
    bar.model->add(makeRect({50, 50}, {90, 90}));
    Bar::settle();
    QTest::mouseClick(bar.button(clearHelp), Qt::LeftButton);
    QVERIFY(bar.model->doc().annotations.isEmpty());
    // Two additions and one clearing make 3: both annotations are removed in a single step.
    QCOMPARE(bar.model->undoCount(), 3);
}

void EditorBarTest::buttonsReachTheirCommands_data()
{
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("command");
    QTest::newRow("undo") << undoHelp << "undo";
    QTest::newRow("redo") << redoHelp << "redo";
    QTest::newRow("copy") << "Copiar al portapapeles (Ctrl+C)"
                          << "copy";
    QTest::newRow("quick save") << "Guardar en la carpeta de capturas (Ctrl+Mayús+S)"
                                << "quickSave";
    QTest::newRow("insert image") << "Agregar imagen (Ctrl+Mayús+I) · también puedes pegarla con Ctrl+V o arrastrarla"
                                  << "insertImage";
    QTest::newRow("pin") << "Fijar en pantalla, siempre visible"
                         << "pin";
    QTest::newRow("text") << "Copiar el texto de la imagen (OCR)"
                          << "extractText";
    QTest::newRow("Guardar PNG") << "Guardar como… (Ctrl+S)"
                                 << "saveAs";
}

void EditorBarTest::buttonsReachTheirCommands()
{
    QFETCH(QString, help);
    QFETCH(QString, command);
    Bar bar;
    // Two additions and one undo leave a step in each direction. Undo and redo are then both
    // enabled, which they must be, since a disabled button ignores the click.
    bar.model->add(makeRect({10, 10}));
    bar.model->add(makeRect({30, 30}));
    bar.model->undo();
    Bar::settle();
    QAbstractButton *button = bar.button(help);
    QVERIFY(button);
    // The buttons never take the keyboard focus, so a click on the bar leaves it where it was.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    // Comparing the whole list also shows that the click ran one command, once.
    QCOMPARE(bar.called, QStringList{command});
}

void EditorBarTest::controllerCommandsReachItWhileItExists()
{
    // Held by pointer, so that the controller can be destroyed while its commands are kept.
    auto controller = std::make_unique<EditorWindowController>(makeShot(200, 100), Settings::shared());
    const EditorBar::Commands commands = EditorBar::commandsOf(controller.get());
    controller->model()->add(makeRect({10, 10}));
    commands.undo();
    QCOMPARE(controller->model()->undoCount(), 0);
    commands.redo();
    QCOMPARE(controller->model()->undoCount(), 1);
    // Emptied first, so an image found afterwards must come from the copy command.
    QGuiApplication::clipboard()->clear();
    commands.copy();
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));

    controller.reset();
    // The controller is gone by now. There is nothing to compare; the commands just have to do
    // nothing and return.
    for (const auto &command : {commands.undo, commands.redo, commands.copy, commands.quickSave, commands.insertImage,
                                commands.pin, commands.extractText, commands.saveAs})
        command();
}

void EditorBarTest::readoutTexts_data()
{
    QTest::addColumn<CaptureResult>("shot");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("zoomText");
    QTest::addColumn<QString>("color");
    QTest::newRow("pixel scale 1") << makeShot(1400, 900) << 100 << "#FF0000"
                                   << "1400×900"
                                   << "100 %"
                                   << "#FF0000";
    // The size is given in pixels of the image and is not divided by the scale of 2. The empty hex
    // text stands for a pointer off the image, which reads as a dash.
    QTest::newRow("pixel scale 2, off the image") << makeShot(2880, 1800, 2) << 50 << ""
                                                  << "2880×1800"
                                                  << "50 %"
                                                  << "—";
}

void EditorBarTest::readoutTexts()
{
    QFETCH(CaptureResult, shot);
    QFETCH(int, zoom);
    QFETCH(QString, hex);
    QFETCH(QString, size);
    QFETCH(QString, zoomText);
    QFETCH(QString, color);
    Bar bar(shot);
    bar.hover.setZoom(zoom);
    // The data table holds plain strings, so the empty one is turned into "no value" here.
    bar.hover.setHex(hex.isEmpty() ? std::nullopt : std::optional(hex));
    Bar::settle();
    QCOMPARE(bar.info()->sizeText(), size);
    QCOMPARE(bar.info()->zoomText(), zoomText);
    QCOMPARE(bar.info()->colorText(), color);
}

void EditorBarTest::colorButtonCopiesTheHexText()
{
    Bar bar;
    QAbstractButton *color = bar.button(QStringLiteral("Color bajo el cursor. Mayús+C o clic para copiarlo"));
    QVERIFY(color);
    // A known text on the clipboard shows that the first click, with no colour under the pointer,
    // leaves it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    QTest::mouseClick(color, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));

    bar.hover.setHex(QStringLiteral("#FF0000"));
    bar.hover.setColor(QColor(Qt::red));
    Bar::settle();
    QTest::mouseClick(color, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF0000"));
    QStringList toasts;
    // Toasts are windows of their own and not children of the bar, so they are searched for among
    // all top-level widgets. Exactly one line is expected, so the first click must not have raised
    // a toast either.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *view = qobject_cast<HUDView *>(widget); view && view->isVisible())
            toasts += view->lines();
    }
    QCOMPARE(toasts, QStringList{QStringLiteral("Color #FF0000 copiado")});
}

void EditorBarTest::paletteToggle()
{
    Bar bar;
    bar.model->setToolbarHidden(true);
    Bar::settle();
    // The tooltip names what a click will do, so a hidden palette is found under "Mostrar".
    QAbstractButton *toggle = bar.button(QStringLiteral("Mostrar herramientas (Tab)"));
    QVERIFY(toggle);
    // Hidden, the background is tinted with the brand's violet; shown, it is a neutral grey.
    const QColor hidden = grabbed(toggle).pixel(3, 13);
    // Violet has clearly more blue than green, here by over 20 levels; in the grey checked below
    // the two differ by less than 6.
    QVERIFY2(hidden.blue() - hidden.green() > 20, qPrintable(hidden.name()));

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!bar.model->toolbarHidden());
    Bar::settle();
    // The same button object stays in use and changes its tooltip, so the pointer found earlier is
    // still good.
    QCOMPARE(toggle->toolTip(), QStringLiteral("Ocultar herramientas (Tab)"));
    const QColor shown = grabbed(toggle).pixel(3, 13);
    QVERIFY2(std::abs(shown.blue() - shown.green()) < 6, qPrintable(shown.name()));
}

void EditorBarTest::paletteToggleMenuDocksThePalette()
{
    Bar bar;
    // Starts from the bottom edge, so that docking at the left is a real change.
    bar.model->setPaletteEdge(PaletteEdge::bottom);
    QAbstractButton *toggle = bar.button(QStringLiteral("Ocultar herramientas (Tab)"));
    QContextMenuEvent secondary(QContextMenuEvent::Mouse, toggle->rect().center(),
                                toggle->mapToGlobal(toggle->rect().center()));
    // `sendEvent` returns when the event has been handled, so the menu must open without waiting
    // for a choice; otherwise the lines below would not be reached.
    QApplication::sendEvent(toggle, &secondary);
    auto *menu = toggle->findChild<PalettePositionMenu *>();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QVERIFY(!menu->edgeActions().first()->icon().isNull());
    menu->edgeActions()[2]->trigger();
    menu->close();
    QCOMPARE(bar.model->paletteEdge(), PaletteEdge::left);
    // The action is triggered after the menu has closed: closing hides the menu but must keep it
    // and its actions alive.
    menu->visibilityAction()->trigger();
    QVERIFY(bar.model->toolbarHidden());
}

// The button stands for the frame, not for its background: gradient 0 whichever one is chosen.
void EditorBarTest::beautifyButtonShowsTheFirstGradient()
{
    Bar bar;
    BeautifySettings frame = bar.model->beautify();
    frame.enabled = true;
    // Chooses a gradient other than 0, as the test could not tell the two apart otherwise.
    frame.gradient = 5;
    bar.model->setBeautify(frame);
    Bar::settle();
    QAbstractButton *button = bar.button(beautifyHelp);
    const QImage image = grabbed(button);

    QImage expected(button->size(), QImage::Format_ARGB32);
    QPainter painter(&expected);
    // Paints both gradients for comparison. The button must be close to gradient 0 and clearly
    // away from 5, so a match can't come from two gradients that look alike at that point.
    for (int g : {0, 5}) {
        const QList<QColor> colors = Palette::gradients()[g].colors;
        QLinearGradient fill(QPointF(0, 0), QPointF(button->width(), button->height()));
        // Spreads the colours evenly from the top left to the bottom right: three colours sit at
        // 0, 0.5 and 1. At least two are needed, since one would divide by zero.
        for (qsizetype i = 0; i < colors.size(); ++i)
            fill.setColorAt(qreal(i) / (colors.size() - 1), colors[i]);
        painter.fillRect(expected.rect(), fill);
        const int off = distance(image.pixel(4, 14), expected.pixel(4, 14));
        if (g == 0)
            QVERIFY2(off < 12, qPrintable(QString::number(off)));
        else
            QVERIFY2(off > 40, qPrintable(QString::number(off)));
    }
}

void EditorBarTest::beautifyButtonTogglesThePopover()
{
    Bar bar;
    QAbstractButton *button = bar.button(beautifyHelp);
    bar.clickInWindow(button);
    Popover *popover = bar.bar->beautifyPopover();
    QVERIFY(popover);
    QVERIFY(popover->isVisible());
    // The press on the button also lies outside the open popover. Closing it on the press and
    // opening it again on the click would leave it visible, so this checks that the pair ends
    // closed.
    bar.clickInWindow(button);
    QVERIFY(!popover->isVisible());
    bar.clickInWindow(button);
    QVERIFY(popover->isVisible());
    popover->close();
}

void EditorBarTest::titleStaysClearOfTheButtons()
{
    Bar bar;
    // With a colour set, the readout shows a full hex text instead of a dash, so the title takes
    // its longer form.
    bar.hover.setHex(QStringLiteral("#FFFFFF"));
    for (int width : {1400, 900}) {
        bar.window.resize(width, EditorBar::barHeight);
        bar.bar->resize(bar.window.size());
        Bar::settle();
        // The title's place is read in its parent's coordinates and the button's is mapped to the
        // bar, so the two compare when the title lies directly in the bar.
        const QRect title = bar.info()->parentWidget()->geometry();
        QAbstractButton *copy = bar.button(QStringLiteral("Copiar al portapapeles (Ctrl+C)"));
        QVERIFY2(title.right() < copy->mapTo(bar.bar, QPoint(0, 0)).x(), qPrintable(QString::number(width)));
        // At 1400 the title must also sit in the middle, within one pixel for rounding. At 900 it
        // may move aside, as long as it ends before the copy button.
        if (width == 1400)
            QVERIFY(std::abs(title.center().x() - width / 2) <= 1);
    }
}

// A faint line of the text colour closes the bar off from the canvas below it.
void EditorBarTest::hairlineAlongTheBottom()
{
    Bar bar;
    const QImage image = grabbed(bar.bar);
    const int x = 4;
    // Compares the last pixel row with the one above it in the same column, so the check depends
    // on the difference between them and not on fixed colours.
    const QColor above(image.pixel(x, image.height() - 2));
    const QColor line(image.pixel(x, image.height() - 1));
    QVERIFY2(qGray(line.rgb()) < qGray(above.rgb()), qPrintable(line.name() + QLatin1Char(' ') + above.name()));
}

// Creates the QApplication that widgets need and runs the tests. The include after it is required
// because the class with `Q_OBJECT` is defined in a source file and not in a header.
QTEST_MAIN(EditorBarTest)
#include "EditorBarTest.moc"
