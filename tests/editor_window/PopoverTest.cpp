/*
 * Tests where a popover is placed beside its anchor and what opens and closes it. The placement
 * rows call a static function with plain rectangles and need no window. The other tests share a
 * small fixture with a button wired to toggle(), and click through the window system so that an
 * open popover sees the press before the button does.
 */
#include "editor_window/popovers/Popover.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Side = Popover::Side;
// Needed for the Side column of the data table, ahead of its first use.
Q_DECLARE_METATYPE(Popover::Side)

// A window with a toggle button that opens a popover, and room to click beside it.
struct AnchoredPopover {
    AnchoredPopover()
    {
        window.resize(300, 200);
        button = new QPushButton(QStringLiteral("Color"), &window);
        // Leaves the lower right of the 300 x 200 window free for clicks that miss the button.
        button->setGeometry(20, 20, 80, 30);
        auto *content = new QLabel(QStringLiteral("contenido"));
        content->setFixedSize(120, 60);
        popover = new Popover(content, button);
        QObject::connect(button, &QPushButton::clicked, popover, &Popover::toggle);
        window.show();
    }

    // Clicks through the window system, as a user would: only that path goes through the open
    // popover first. (QTest's widget overload delivers to the widget directly.)
    void click(QPoint inWindow) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow); }
    // The button is a direct child of the window, so its geometry is already in the coordinates
    // that click() expects.
    void clickButton() { click(button->geometry().center()); }

    QWidget window;
    QPushButton *button;
    Popover *popover;
};

class PopoverTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void anchorClickOpensAndClosesIt();
    void closesOnOutsideClickAndEscape();
};

void PopoverTest::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<Side>("side");
    QTest::addColumn<QRect>("expected");

    // A 100x50 popover on a 1000x800 area; gap 6.
    QTest::newRow("below, centred") << QRect(400, 100, 40, 20) << Side::below << QRect(370, 126, 100, 50);
    // Below would end at 760 + 20 + 6 + 50 = 836, past 800, so it goes above: 760 - 6 - 50 = 704.
    QTest::newRow("below flips above at the bottom") << QRect(400, 760, 40, 20) << Side::below << QRect(370, 704, 100, 50);
    QTest::newRow("above") << QRect(400, 100, 40, 20) << Side::above << QRect(370, 44, 100, 50);
    // Above would start at 10 - 56 = -46, so it goes below: 10 + 20 + 6 = 36.
    QTest::newRow("above flips below at the top") << QRect(400, 10, 40, 20) << Side::above << QRect(370, 36, 100, 50);
    QTest::newRow("trailing, centred") << QRect(400, 100, 40, 20) << Side::trailing << QRect(446, 85, 100, 50);
    // Trailing would end at 980 + 6 + 100 = 1086, past 1000, so it starts at 940 - 6 - 100 = 834.
    QTest::newRow("trailing flips leading at the right") << QRect(940, 100, 40, 20) << Side::trailing << QRect(834, 85, 100, 50);
    QTest::newRow("leading") << QRect(400, 100, 40, 20) << Side::leading << QRect(294, 85, 100, 50);
    // Centring gives x = 10 - 50 = -40, which is moved to 0. Along the anchor's side the popover
    // is shifted, not flipped.
    QTest::newRow("clamped to the left edge") << QRect(0, 100, 20, 20) << Side::below << QRect(0, 126, 100, 50);
    QTest::newRow("clamped to the right edge") << QRect(990, 100, 10, 20) << Side::below << QRect(900, 126, 100, 50);
    QTest::newRow("clamped to the top beside") << QRect(400, 0, 40, 10) << Side::trailing << QRect(446, 0, 100, 50);
    // Neither 806 below nor -56 above fits. The side asked for is kept and the popover is moved
    // back inside the area, to 800 - 50 = 750, where it covers part of the anchor.
    QTest::newRow("no room either side stays on the side asked") << QRect(400, 0, 40, 800) << Side::below
                                                                  << QRect(370, 750, 100, 50);
}

void PopoverTest::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(Side, side);
    QFETCH(QRect, expected);
    QCOMPARE(Popover::placement(anchor, QSize(100, 50), side, QRect(0, 0, 1000, 800)), expected);
}

// The second press on the toggle button closes the popover; replayed to the button, it would
// open it again at once.
void PopoverTest::anchorClickOpensAndClosesIt()
{
    AnchoredPopover f;
    QSignalSpy closed(f.popover, &Popover::closed);

    f.clickButton();
    QVERIFY(f.popover->isVisible());
    const QRect anchor(f.button->mapToGlobal(QPoint(0, 0)), f.button->size());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below the button before the gap.
    QCOMPARE(f.popover->geometry().top(), anchor.bottom() + 1 + Popover::gap);

    f.clickButton();
    QVERIFY(!f.popover->isVisible());
    QCOMPARE(closed.count(), 1);

    // Only the press that closed the popover is kept from the button; the next one must open it
    // again.
    f.clickButton();
    QVERIFY(f.popover->isVisible());
}

void PopoverTest::closesOnOutsideClickAndEscape()
{
    AnchoredPopover f;
    QSignalSpy closed(f.popover, &Popover::closed);
    QSignalSpy clicks(f.button, &QPushButton::clicked);

    // Opened directly and not through the button, so the final count of 0 shows that neither way
    // of closing reached the button as a click.
    f.popover->popup();
    f.click(QPoint(280, 180));
    QVERIFY(!f.popover->isVisible());
    QCOMPARE(closed.count(), 1);

    f.popover->popup();
    QTest::keyClick(f.popover, Qt::Key_Escape);
    QVERIFY(!f.popover->isVisible());
    QCOMPARE(closed.count(), 2);
    QCOMPARE(clicks.count(), 0);
}

QTEST_MAIN(PopoverTest)
#include "PopoverTest.moc"
