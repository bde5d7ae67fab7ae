/*
 * Checks what single key presses do on the editor canvas. The main test is a table: a row gives
 * the tool, the selection, a pending crop, the key and the name of the expected effect. command()
 * takes a snapshot of the state, presses the key, applies the named effect to the snapshot and
 * compares it with a new one, so a side effect on any recorded field fails the row as well. An
 * event filter on the window tells whether the canvas used the key or passed it on.
 */
#include "../PrivateHome.h"
#include "CanvasFixture.h"

#include "document/Palette.h"
#include "editor/HoverInfo.h"
#include "services/Settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

const PrivateHome privateHome;

// Lets a Tool travel through a QVariant, which is how the columns of test data are stored.
Q_DECLARE_METATYPE(Tool)

namespace {

// What a key may change, read from the model, the window and the clipboard.
struct State {
    struct Item {
        QUuid id;
        QPointF start;
        QColor color;
        bool filled;
        // Defaulted, like the one in State, so a field added later is compared without further
        // work.
        friend bool operator==(const Item &, const Item &) = default;
    };

    // stateOf() fills the fields by position, so their order here must match its initialiser.
    Tool tool;
    bool toolbarHidden;
    std::optional<QRectF> crop;
    std::optional<QUuid> selected;
    QColor color;
    bool filled;
    int undoCount;
    QSize imageSize;
    QList<Item> items;
    bool windowOpen;
    QString clipboard;
    friend bool operator==(const State &, const State &) = default;

    // Gives null when nothing is selected, since an empty optional equals no id, and when the item
    // is gone. The pointer leads into items and lets the caller change the expected state in
    // place.
    Item *item(const std::optional<QUuid> &id)
    {
        for (Item &i : items) {
            if (i.id == id)
                return &i;
        }
        return nullptr;
    }
};

State stateOf(const CanvasWindow &w)
{
    const EditorModel &m = *w.model;
    // The empty braces stand in the place of items, which the loop below fills.
    State s{m.tool(), m.toolbarHidden(), m.cropRect(), m.selectedID(), m.color(), m.filled(), m.undoCount(),
            m.doc().image.size(), {}, w.window.isVisible(), QGuiApplication::clipboard()->text()};
    for (const Annotation &a : m.doc().annotations)
        s.items.append({a.id, a.start, a.color, a.filled});
    return s;
}

// Records the keys that the canvas passed on to its window, leaving out the modifier keys
// pressed on their own.
class PassedOn : public QObject {
public:
    // An ignored key event goes from a widget to its parent, so a filter on the window sees the
    // keys the canvas did not accept.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // QTest presses the modifier keys as events of their own, and without this test a
            // Shift on its way up would count as a passed-on key.
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
                ++count;
        }
        // The event is only watched; the window still gets it.
        return false;
    }
    int count = 0;
};

// Lies inside the 400 x 300 image of command(). Applied, it leaves 100 x 80 pixels and moves the
// rectangle's start from (10, 10) to (-10, -10).
const QRectF pendingCrop(20, 20, 100, 80);

} // namespace

class CanvasKeysTest : public QObject {
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void tabTwiceShowsThePaletteAgain();
};

// The effect is a word or phrase that command() understands, with arguments where needed, as in
// "moved 2 0". passedOn is a separate column because a key can be used up and still change
// nothing.
void CanvasKeysTest::command_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("crop");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("passedOn");

    // Typed as flags on purpose: a column takes only its exact type, and a bare Qt::NoModifier is
    // a plain enumerator. The keys are cast to int for the same reason.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    row("tab hides the palette") << Tool::arrow << "none" << false << int(Qt::Key_Tab) << none << "toolbar" << false;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    row("shift-tab too") << Tool::arrow << "none" << false << int(Qt::Key_Backtab) << shift << "toolbar" << false;
    row("ctrl-tab too") << Tool::arrow << "none" << false << int(Qt::Key_Tab) << ctrl << "toolbar" << false;

    row("return crops") << Tool::crop << "none" << true << int(Qt::Key_Return) << none << "crop applied" << false;
    row("keypad enter crops") << Tool::crop << "none" << true << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                              << "crop applied" << false;
    // Nothing is cropped, yet the key does not reach the window.
    row("return with the pen is taken") << Tool::pen << "none" << false << int(Qt::Key_Return) << none << "nothing"
                                        << false;

    row("backspace deletes") << Tool::select << "rectangle" << false << int(Qt::Key_Backspace) << none << "deleted"
                             << false;
    row("forward delete deletes") << Tool::select << "rectangle" << false << int(Qt::Key_Delete) << none << "deleted"
                                  << false;
    row("ctrl-backspace deletes") << Tool::select << "arrow" << false << int(Qt::Key_Backspace) << ctrl << "deleted"
                                  << false;

    // Escape undoes the nearest thing first: a pending crop, then a selection, and with neither of
    // them it closes the window.
    row("escape drops the crop") << Tool::crop << "none" << true << int(Qt::Key_Escape) << none << "crop dropped"
                                 << false;
    row("escape clears the selection") << Tool::select << "arrow" << false << int(Qt::Key_Escape) << none
                                       << "deselected" << false;
    row("escape closes the window") << Tool::arrow << "none" << false << int(Qt::Key_Escape) << none << "closed"
                                    << false;

    // The capture has two pixels to a point, so one point is a move of 2 and ten points are a move
    // of 20.
    row("right nudges one point") << Tool::select << "arrow" << false << int(Qt::Key_Right) << none << "moved 2 0"
                                  << false;
    row("left") << Tool::select << "arrow" << false << int(Qt::Key_Left) << none << "moved -2 0" << false;
    row("up") << Tool::select << "rectangle" << false << int(Qt::Key_Up) << none << "moved 0 -2" << false;
    row("shift-down nudges ten points") << Tool::select << "arrow" << false << int(Qt::Key_Down) << shift
                                        << "moved 0 20" << false;
    // Nudging needs both the select tool and a selection; with either missing the arrow key goes
    // on to the window.
    row("arrows without a selection") << Tool::select << "none" << false << int(Qt::Key_Right) << none << "nothing"
                                      << true;
    row("arrows with another tool") << Tool::arrow << "arrow" << false << int(Qt::Key_Right) << none << "nothing"
                                    << true;

    row("shift-c copies the colour") << Tool::arrow << "none" << false << int(Qt::Key_C) << shift << "copied" << false;
    row("shift-r picks the rectangle") << Tool::arrow << "none" << false << int(Qt::Key_R) << shift << "tool rectangle"
                                       << false;
    row("ctrl-r is passed on") << Tool::arrow << "none" << false << int(Qt::Key_R) << ctrl << "nothing" << true;
    row("alt-r is passed on") << Tool::arrow << "none" << false << int(Qt::Key_R) << Qt::KeyboardModifiers(Qt::AltModifier)
                              << "nothing" << true;
    // Every tool gets a row. The arrow's row starts from the pen, because choosing the tool
    // already in hand would show no change.
    for (Tool tool : allCases<Tool>()) {
        const QString name = QStringLiteral("%1 picks %2").arg(shortcut(tool)).arg(rawValue(tool));
        // The shortcuts are lower-case letters and Qt's letter keys are in alphabetical order: r
        // is 17 after a, and Key_A + 17 is Key_R.
        QTest::newRow(qPrintable(name)) << (tool == Tool::arrow ? Tool::pen : Tool::arrow) << "none" << false
                                        << int(Qt::Key_A + (shortcut(tool).unicode() - u'a')) << none
                                        << "tool " + rawValue(tool) << false;
    }

    row("3 recolours the selection") << Tool::select << "rectangle" << false << int(Qt::Key_3) << none << "swatch 3"
                                     << false;
    row("8 without a selection") << Tool::arrow << "none" << false << int(Qt::Key_8) << none << "swatch 8" << false;
    row("keypad 1") << Tool::arrow << "none" << false << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                    << "swatch 1" << false;
    // Only the digits 1 to 8 pick a swatch.
    row("9 is passed on") << Tool::arrow << "none" << false << int(Qt::Key_9) << none << "nothing" << true;
    row("0 is passed on") << Tool::arrow << "none" << false << int(Qt::Key_0) << none << "nothing" << true;

    row("f with the ellipse") << Tool::ellipse << "none" << false << int(Qt::Key_F) << none << "fill" << false;
    row("f fills the selected rectangle") << Tool::select << "rectangle" << false << int(Qt::Key_F) << none << "fill"
                                          << false;
    // The fill flag is switched for any selected shape here, while with the pen and no selection
    // the key is not used.
    row("f fills a selected arrow too") << Tool::select << "arrow" << false << int(Qt::Key_F) << none << "fill"
                                        << false;
    row("f with the text tool") << Tool::text << "none" << false << int(Qt::Key_F) << none << "fill" << false;
    row("f with the pen is passed on") << Tool::pen << "none" << false << int(Qt::Key_F) << none << "nothing" << true;
    row("other symbols are passed on") << Tool::arrow << "none" << false << int(Qt::Key_Period) << none << "nothing"
                                       << true;
}

void CanvasKeysTest::command()
{
    QFETCH(Tool, tool);
    QFETCH(QString, selected);
    QFETCH(bool, crop);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);

    CanvasWindow w(makeShot(400, 300, 2));
    const Annotation rectangle(AnnotationKind::rectangle, {10, 10}, {60, 40}, Qt::red, 4);
    const Annotation arrow(AnnotationKind::arrow, {100, 100}, {200, 150}, Qt::red, 4);
    w.model->add(rectangle);
    w.model->add(arrow);
    w.model->setTool(tool);
    if (selected == QLatin1String("rectangle"))
        w.model->setSelectedID(rectangle.id);
    else if (selected == QLatin1String("arrow"))
        w.model->setSelectedID(arrow.id);
    if (crop)
        w.model->setCropRect(pendingCrop);
    w.model->setColor(QColor("#0000FF"));
    w.canvas->hover()->setHex(QStringLiteral("#112233"));
    w.canvas->hover()->setColor(QColor("#112233"));
    // A known text, so that a copy shows up and the colour copied by an earlier row is gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    QVERIFY(w.showActive());
    settle();
    PassedOn passed;
    // Declared after the window, the filter is destroyed first, and Qt then drops it from the
    // window.
    w.window.installEventFilter(&passed);

    // Taken after all the set-up, so the undo steps made by adding the two shapes are already in
    // the count.
    State expected = stateOf(w);
    QTest::keyClick(w.canvas, Qt::Key(key), modifiers);
    settle();

    const QStringList words = effect.split(u' ');
    const QString &what = words.front();
    if (what == QLatin1String("toolbar")) {
        // Flipped rather than set to a fixed value: the flag is kept in the shared settings, so an
        // earlier row may have left it either way.
        expected.toolbarHidden = !expected.toolbarHidden;
    } else if (effect == QLatin1String("crop applied")) {
        // Applying the crop also goes back to the arrow tool, all in one undo step.
        expected.tool = Tool::arrow;
        expected.crop.reset();
        expected.undoCount += 1;
        expected.imageSize = pendingCrop.size().toSize();
        for (State::Item &i : expected.items)
            i.start -= pendingCrop.topLeft();
    } else if (what == QLatin1String("deleted")) {
        // The items must go before the selection is reset, because the condition reads the
        // selected id.
        expected.items.removeIf([&](const State::Item &i) { return i.id == expected.selected; });
        expected.selected.reset();
        expected.undoCount += 1;
    } else if (effect == QLatin1String("crop dropped")) {
        expected.crop.reset();
    } else if (what == QLatin1String("deselected")) {
        expected.selected.reset();
    } else if (what == QLatin1String("closed")) {
        expected.windowOpen = false;
    } else if (what == QLatin1String("moved")) {
        // The rows with this effect all have a selection, so the item is found.
        expected.item(expected.selected)->start += QPointF(words[1].toDouble(), words[2].toDouble());
        expected.undoCount += 1;
    } else if (what == QLatin1String("copied")) {
        expected.clipboard = QStringLiteral("#112233");
    } else if (what == QLatin1String("tool")) {
        expected.tool = *fromRawValue<Tool>(words[1]);
    } else if (what == QLatin1String("swatch")) {
        // Keys count from 1 and the palette from 0: key 3 is entry 2.
        expected.color = Palette::annotation().at(words[1].toInt() - 1).color;
        // With a selection the shape changes as well and that can be undone; without one only the
        // current colour changes.
        if (State::Item *item = expected.item(expected.selected)) {
            item->color = expected.color;
            expected.undoCount += 1;
        }
    } else if (what == QLatin1String("fill")) {
        expected.filled = !expected.filled;
        if (State::Item *item = expected.item(expected.selected)) {
            // The shape takes the new value of the flag, it does not flip its own.
            item->filled = expected.filled;
            expected.undoCount += 1;
        }
    } else {
        // A misspelt effect in the table fails here instead of passing as no change.
        QCOMPARE(effect, QStringLiteral("nothing"));
    }
    QVERIFY(stateOf(w) == expected);
    // Compares with the passedOn column of the current row.
    QTEST(passed.count > 0, "passedOn");
}

void CanvasKeysTest::tabTwiceShowsThePaletteAgain()
{
    CanvasWindow w(makeShot(100, 100));
    QVERIFY(w.showActive());
    const bool before = w.model->toolbarHidden();
    QTest::keyClick(w.canvas, Qt::Key_Tab);
    // The choice is written to the settings at once, not when the window closes.
    QCOMPARE(Settings::shared().toolbarHidden(), !before);
    // The focus stays on the canvas.
    QVERIFY(w.canvas->hasFocus());
    QTest::keyClick(w.canvas, Qt::Key_Tab);
    QCOMPARE(w.model->toolbarHidden(), before);
    QCOMPARE(Settings::shared().toolbarHidden(), before);
}

QTEST_MAIN(CanvasKeysTest)
#include "CanvasKeysTest.moc"
