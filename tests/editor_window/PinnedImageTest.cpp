/*
 * Tests the floating pins that show a capture above other windows. The first tests check the
 * static arithmetic for size, opacity, copy scale and resizing with plain numbers; the rest open
 * real pins and send them mouse, wheel, key and context menu events. Open pins form one list
 * shared by the whole process, and the mouse decides on which screen a pin opens, so cleanup()
 * resets both after each test. Closing takes a pin out of the list at once, but the widget itself
 * is deleted later, which is why tests call settle() before checking that it is gone.
 */
#include "../PrivateHome.h"
#include "EditorFixture.h"

#include "../capture/ToastText.h"
#include "editor_window/PinnedImage.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QtTest>

// Built before main() runs, so ahead of the QApplication and of any pin.
const PrivateHome privateHome;

namespace {

QImage solidImage(QSize size, QColor color = QColor(0x2B, 0x5C, 0xD6))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// openPins() lists pins in the order they were shown, so the last is the newest. Null when none is
// open.
PinnedImage *newestPin()
{
    const QList<PinnedImage *> pins = PinnedImage::openPins();
    return pins.isEmpty() ? nullptr : pins.back();
}

// Waits after dismissing, so that the deferred deletions are over before the next test counts pins
// or takes the newest one.
void closeAllPins()
{
    for (PinnedImage *pin : PinnedImage::openPins())
        pin->dismiss();
    settle();
}

// Chooses the item of the context menu once it is open.
void chooseInContextMenu(PinnedImage *pin, const QString &title)
{
    // Queued before the event is sent, because a menu that runs its own event loop would keep
    // sendEvent() from returning until it closes; the timer can fire inside that loop. The title
    // is captured by value in case the timer fires after this function has returned.
    QTimer::singleShot(0, [title] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == title) {
                // Return runs the active action, so the wanted one is made active first.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), pin->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(pin, &event);
}

} // namespace

class PinnedImageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row, failed ones included, so a pin
    // left by a failed check does not disturb the next. shownSize() may leave the mouse on the
    // other screen, where later pins would then open.
    void cleanup()
    {
        closeAllPins();
        // Back on the laptop.
        QCursor::setPos(QPoint(0, 0));
    }

    void size_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSizeF>("expected");
        // The limit is 60 % of the usable area, here 864 x 525. At scale 2 the capture is 2000 x
        // 500 points; 864 / 2000 = 0.432, which brings the height to 216.
        QTest::newRow("wide capture, shrunk by its width") << QSize(4000, 1000) << 2.0 << QSizeF(864, 216);
        QTest::newRow("fits: its own size in points") << QSize(800, 400) << 2.0 << QSizeF(400, 200);
        // Here the height is the tighter limit: 525 / 2000 = 0.2625, and 500 * 0.2625 = 131.25.
        // The result is not rounded at this stage.
        QTest::newRow("tall capture, shrunk by its height") << QSize(500, 2000) << 1.0 << QSizeF(131.25, 525);
        QTest::newRow("never enlarged") << QSize(20, 10) << 1.0 << QSizeF(20, 10);
    }
    void size()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, scale);
        QFETCH(QSizeF, expected);
        QCOMPARE(PinnedImage::pinSize(pixels, scale, QSizeF(1440, 875)), expected);
    }

    void opacity_data()
    {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<int>("delta");
        QTest::addColumn<qreal>("expected");
        // A wheel delta of 120 is one notch and changes the opacity by 0.05. Smaller deltas count
        // in proportion, so -60 takes off 0.025.
        QTest::newRow("a notch down") << 1.0 << -120 << 0.95;
        QTest::newRow("a notch up") << 0.5 << 120 << 0.55;
        // Four notches would give 0.3 - 0.2 = 0.1, which is raised to the floor of 0.25.
        QTest::newRow("never fainter than a quarter") << 0.3 << -480 << 0.25;
        QTest::newRow("never more than opaque") << 0.98 << 240 << 1.0;
        QTest::newRow("half a notch") << 0.5 << -60 << 0.475;
    }
    void opacity()
    {
        QFETCH(qreal, opacity);
        QFETCH(int, delta);
        QFETCH(qreal, expected);
        QVERIFY(qFuzzyCompare(PinnedImage::nextOpacity(opacity, delta), expected));
    }

    void copyScale_data()
    {
        QTest::addColumn<int>("pixelWidth");
        QTest::addColumn<qreal>("viewWidth");
        QTest::addColumn<qreal>("expected");
        // The scale is pixels per shown point, 2000 / 500 = 4, and is never below 1: 2000 / 2500 =
        // 0.8 gives 1.
        QTest::newRow("shown at a quarter") << 2000 << 500.0 << 4.0;
        QTest::newRow("shown wider than its pixels") << 2000 << 2500.0 << 1.0;
        QTest::newRow("a width below 1 counts as 1") << 2000 << 0.3 << 2000.0;
    }
    void copyScale()
    {
        QFETCH(int, pixelWidth);
        QFETCH(qreal, viewWidth);
        QFETCH(qreal, expected);
        QCOMPARE(PinnedImage::copyScale(pixelWidth, viewWidth), expected);
    }

    // The edges opposite the dragged ones stay in place and the ratio of 2 is kept. A side edge
    // takes its change from the horizontal movement alone, so the 7 pixels down in the first row
    // have no effect: 400 + 100 = 500 wide, and 250 high.
    void resizedFrame_data()
    {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");
        // A 400 x 200 pin at (100, 100).
        QTest::newRow("right edge, wider") << int(Qt::RightEdge) << QPoint(100, 7) << QRect(100, 100, 500, 250);
        // The right side stays at x = 500, so the 200 pixels lost in width move the left side from
        // 100 to 300.
        QTest::newRow("left edge, narrower") << int(Qt::LeftEdge) << QPoint(200, 0) << QRect(300, 100, 200, 100);
        QTest::newRow("bottom edge, taller") << int(Qt::BottomEdge) << QPoint(0, 50) << QRect(100, 100, 500, 250);
        // The larger change wins: 40 wider asks for a height of 220, while 3 higher would ask for
        // only 203. The bottom right corner stays at (500, 300).
        QTest::newRow("top-left corner") << int(Qt::TopEdge | Qt::LeftEdge) << QPoint(-40, -3)
                                         << QRect(60, 80, 440, 220);
        // The width stops at 64 and the height follows from the ratio, 64 / 2 = 32.
        QTest::newRow("never below the smallest") << int(Qt::RightEdge) << QPoint(-1000, 0)
                                                  << QRect(100, 100, 64, 32);
    }
    void resizedFrame()
    {
        QFETCH(int, edges);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);
        // The edges travel through the table as an int and are turned back into flags here.
        QCOMPARE(PinnedImage::resizedFrame(QRect(100, 100, 400, 200), Qt::Edges(edges), delta, 2.0), expected);
    }

    // The window opens at the pin's size, rounded, and keeps it: no side grows past 60 % of
    // the usable area to match the other's rounding.
    void shownSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("expected");
        // 60 % of 1080 is 648, and 600 * 648 / 3000 = 129.6 rounds to 130. Deriving the height
        // again from that width would give 650, past the limit.
        QTest::newRow("tall, on 1920 x 1080") << QSize(600, 3000) << 1.0 << "full" << QSize(130, 648);
        QTest::newRow("wide, shrunk by its width") << QSize(4000, 1000) << 2.0 << "laptop" << QSize(864, 216);
        QTest::newRow("tall, on 1440 x 900") << QSize(500, 2000) << 1.0 << "laptop" << QSize(135, 540);
        QTest::newRow("fits: its own size in points") << QSize(800, 400) << 2.0 << "laptop" << QSize(400, 200);
    }
    void shownSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, scale);
        QFETCH(QString, screen);
        QFETCH(QSize, expected);
        // Comes before show(), since a pin opens on the screen under the mouse.
        QScreen *on = pointAtScreen(screen);
        QVERIFY(on);
        PinnedImage::show(solidImage(pixels), scale);
        PinnedImage *pin = newestPin();
        QVERIFY(QTest::qWaitForWindowExposed(pin));
        // Lets pending events run, so that a resize made after the window appears would be caught
        // too.
        settle();
        QCOMPARE(pin->size(), expected);
        QVERIFY(pin->height() <= 0.6 * on->availableGeometry().height());
    }

    void draggingAnEdgeResizesThePin()
    {
        PinnedImage::show(solidImage(QSize(300, 200)), 1);
        PinnedImage *pin = newestPin();
        const QRect start = pin->geometry();
        // Two pixels inside the right side of a 300 wide pin, close enough to take hold of the
        // edge. Moving 60 to the left leaves a width of 240, and the 3:2 ratio makes the height
        // 160.
        QTest::mousePress(pin, Qt::LeftButton, {}, QPoint(298, 100));
        QTest::mouseMove(pin, QPoint(238, 100));
        QTest::mouseRelease(pin, Qt::LeftButton, {}, QPoint(238, 100));
        QCOMPARE(pin->geometry(), QRect(start.topLeft(), QSize(240, 160)));
    }

    void showingCentresAFloatingPin()
    {
        PinnedImage::show(solidImage(QSize(600, 400)), 2);
        PinnedImage *pin = newestPin();
        QVERIFY(pin);
        QVERIFY(pin->isVisible());
        QCOMPARE(pin->size(), QSize(300, 200));
        // The screen under the mouse, without a window to open near.
        const QRect visible = QGuiApplication::screenAt(QCursor::pos())->availableGeometry();
        // A difference of 1 is allowed because integer rectangles round their centre.
        QVERIFY(qAbs(pin->geometry().center().x() - visible.center().x()) <= 1);
        QVERIFY(qAbs(pin->geometry().center().y() - visible.center().y()) <= 1);
        const Qt::WindowFlags flags = pin->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        // Qt::Tool is made of several type bits that other window types also contain, so the whole
        // type is compared instead of testing a flag.
        QCOMPARE(pin->windowType(), Qt::Tool);
        QCOMPARE(toastText(), QStringLiteral("Fijada en pantalla · doble clic para cerrar"));
    }

    void eachWayOfClosingClosesOnlyThatPin_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("double click") << "double click";
        QTest::newRow("Cerrar") << "menu";
    }
    void eachWayOfClosingClosesOnlyThatPin()
    {
        QFETCH(QString, how);
        const QImage image = solidImage(QSize(300, 200));
        for (int i = 0; i < 3; ++i)
            PinnedImage::show(image, 1);
        const QList<PinnedImage *> pins = PinnedImage::openPins();
        QCOMPARE(pins.size(), 3);
        // The middle pin has a neighbour on each side, so closing the wrong one shows up in the
        // list. The QPointer turns null when the widget is deleted.
        QPointer<PinnedImage> middle(pins[1]);
        if (how == "escape")
            QTest::keyClick(middle, Qt::Key_Escape);
        else if (how == "double click")
            QTest::mouseDClick(middle, Qt::LeftButton, {}, QPoint(50, 50));
        else
            chooseInContextMenu(middle, QStringLiteral("Cerrar"));
        // Checked before settle(): the pin must leave the list at once, though its widget may
        // still exist. After settle(), pins[1] points to a deleted object and must not be used.
        QCOMPARE(PinnedImage::openPins(), (QList<PinnedImage *>{pins[0], pins[2]}));
        settle();
        QVERIFY(!middle);
        QVERIFY(pins[0]->isVisible() && pins[2]->isVisible());
    }

    void otherKeysAndSingleClicksLeaveThePin()
    {
        PinnedImage::show(solidImage(QSize(300, 200)), 1);
        PinnedImage *pin = newestPin();
        QTest::keyClick(pin, Qt::Key_A);
        QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(50, 50));
        // Gives a delayed close the time to happen before the pins are counted.
        settle();
        QCOMPARE(PinnedImage::openPins().size(), 1);
    }

    void draggingMovesThePin()
    {
        PinnedImage::show(solidImage(QSize(300, 200)), 1);
        PinnedImage *pin = newestPin();
        const QPoint start = pin->pos();
        // Far from the sides, so the drag moves the pin and does not resize it.
        QTest::mousePress(pin, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(pin, QPoint(140, 130));
        // Positions are relative to the pin, which has already moved by (40, 30). On screen the
        // release is therefore that much further on, and it must not move the pin again.
        QTest::mouseRelease(pin, Qt::LeftButton, {}, QPoint(140, 130));
        QCOMPARE(pin->pos(), start + QPoint(40, 30));
        QCOMPARE(PinnedImage::openPins().size(), 1);
    }

    // Each notch steps from the opacity set before, not from the window's 8-bit read-back.
    void scrollingChangesTheOpacity_data()
    {
        QTest::addColumn<QList<int>>("notches");
        QTest::addColumn<qreal>("expected");
        // Twelve steps of 0.05 take 1.0 down to 0.4. Stepping from the window's value would drift:
        // 0.95 is held as 242 / 255, about 0.949, and each further notch would lose a little more.
        QTest::newRow("twelve down") << QList<int>(12, -120) << 0.4;
        QTest::newRow("never fainter than a quarter") << QList<int>(20, -120) << 0.25;
        QTest::newRow("down and up again") << (QList<int>(9, -120) << 120 << 120 << 120) << 0.7;
        QTest::newRow("half notches") << QList<int>(7, -60) << 0.825;
        // The second notch already reaches 1.0, so the third has to be cut off there.
        QTest::newRow("never more than opaque") << (QList<int>{-120, 120, 120}) << 1.0;
    }
    void scrollingChangesTheOpacity()
    {
        QFETCH(QList<int>, notches);
        QFETCH(qreal, expected);
        PinnedImage::show(solidImage(QSize(300, 200)), 1);
        PinnedImage *pin = newestPin();
        for (int delta : notches) {
            // The notches go in the angle delta; the pixel delta before it is left empty.
            QWheelEvent wheel(QPointF(50, 50), pin->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta), Qt::NoButton,
                              {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pin, &wheel);
        }
        QVERIFY2(qFuzzyCompare(pin->opacity(), expected), qPrintable(QString::number(pin->opacity())));
        // The window holds it in 8 bits, rounded down.
        QVERIFY2(qAbs(pin->windowOpacity() - expected) <= 1.0 / 255 + 1e-9, qPrintable(QString::number(pin->windowOpacity())));
    }

    void copyRecordsTheShownSize()
    {
        PinnedImage::show(solidImage(QSize(2000, 500), QColor(0x11, 0x88, 0x44)), 2);
        PinnedImage *pin = newestPin();
        // A size other than the one it opened with, so the copy must use the current width: 2000 /
        // 500 = 4.
        pin->resize(500, 125);
        // Known other content, so an image left on the clipboard by something else cannot pass for
        // the copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        chooseInContextMenu(pin, QStringLiteral("Copiar"));
        const QImage copied = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "png");
        QCOMPARE(copied.size(), QSize(2000, 500));
        // The image keeps all its pixels and records the shown size as density: 4 * 72 = 288 dots
        // per inch, or 11339 per metre after rounding.
        QCOMPARE(copied.dotsPerMeterX(), qRound(4 * 72 / 0.0254));
        QCOMPARE(copied.pixelColor(10, 10), QColor(0x11, 0x88, 0x44));
        QCOMPARE(toastText(), QStringLiteral("Copiado al portapapeles"));
        QCOMPARE(PinnedImage::openPins().size(), 1);
    }

    void pinsOutliveEachOther()
    {
        const QImage image = solidImage(QSize(300, 200));
        PinnedImage::show(image, 1);
        PinnedImage::show(image, 1);
        const QList<PinnedImage *> pins = PinnedImage::openPins();
        QVERIFY(pins[0] != pins[1]);
        pins[0]->dismiss();
        settle();
        QCOMPARE(PinnedImage::openPins(), QList<PinnedImage *>{pins[1]});
        // Equal cache keys mean that the remaining pin still shares the caller's pixel data,
        // unchanged and not copied, after the other one was dismissed.
        QCOMPARE(pins[1]->image().cacheKey(), image.cacheKey());
    }
};

// The screens have to be described before the QApplication is constructed. They lie side by side,
// so (0, 0) is on "laptop" and "full" starts at x = 1440; a ratio of 1 makes points and pixels
// equal.
int main(int argc, char **argv)
{
    useEditorTestSetup(R"({"screens":[
        {"name":"laptop","x":0,"y":0,"width":1440,"height":900,"dpr":1},
        {"name":"full","x":1440,"y":0,"width":1920,"height":1080,"dpr":1}]})");
    QApplication app(argc, argv);
    PinnedImageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PinnedImageTest.moc"
