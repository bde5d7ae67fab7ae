/*
 * Drives the overlay controller through its life on two offscreen displays: show() puts up one
 * panel per display, input or a simulated selection changes the views, and finish() or destruction
 * takes everything down. The outcome arrives through a callback that the tests record in a log.
 * The running controller, the override cursor and the keyboard grab are shared by the whole
 * process, so the tests check that they are given back, and cleanup() confirms that no panel or
 * controller is left for the next test.
 */
#include "OverlayFixture.h"

#include <QCursor>
#include <QTest>

class OverlayControllerTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void coversEveryDisplay();
    void keyPanelIsTheOneUnderTheMouse_data();
    void keyPanelIsTheOneUnderTheMouse();
    void enteringAViewMakesItsPanelKey();
    void finishesExactlyOnce();
    void secondOverlayNeverStarts();
    void droppedWhileUpGivesEverythingBack();
    void missingDisplayEndsAtOnce();
    void toggleWindowMode_data();
    void toggleWindowMode();
    void windowAt_data();
    void windowAt();
    void debugSimulateWithoutSelectionKeepsTheDrag();
};

void OverlayControllerTest::cleanup()
{
    // Panels leave with deleteLater(); none may outlive a test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<OverlayWindow *>(widget));
    // The running controller is process-wide: one left behind would make the next test's show()
    // end at once as cancelled, as secondOverlayNeverStarts() demonstrates.
    QVERIFY(!CaptureOverlayController::running());
}

void OverlayControllerTest::coversEveryDisplay()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();

    QCOMPARE(CaptureOverlayController::running(), overlay.get());
    // Panels are expected in the order of QGuiApplication::screens(), so the same index can be
    // used for both lists below.
    QCOMPARE(overlay->windows().size(), 2);
    for (int i = 0; i < 2; ++i) {
        OverlayWindow *panel = overlay->windows().at(i);
        QScreen *screen = QGuiApplication::screens().at(i);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), screen->geometry());
        QCOMPARE(panel->screen(), screen);
        QVERIFY(panel->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                               | Qt::BypassWindowManagerHint));
        QCOMPARE(panel->contentView()->size(), screen->geometry().size());
    }
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    overlay->finish(OverlayOutcome::cancelled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void OverlayControllerTest::keyPanelIsTheOneUnderTheMouse_data()
{
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<int>("keyPanel");
    QTest::newRow("left display") << QPoint(100, 100) << 0;
    QTest::newRow("right display") << QPoint(700, 100) << 1;
    // The left display covers x from 0 to 639, so 640 is already the first column of the right
    // one.
    QTest::newRow("on the edge between them") << QPoint(640, 100) << 1;
    // With no display under the pointer, the first panel takes the keyboard, so that one panel is
    // key in any of these cases.
    QTest::newRow("on no display") << QPoint(5000, 5000) << 0;
}

void OverlayControllerTest::keyPanelIsTheOneUnderTheMouse()
{
    QFETCH(QPoint, mouse);
    QFETCH(int, keyPanel);
    // The pointer has to be placed before show(), which chooses the key panel from its position.
    QCursor::setPos(mouse);
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();

    for (int i = 0; i < 2; ++i)
        QCOMPARE(overlay->windows().at(i)->isKey(), i == keyPanel);
    overlay->finish(OverlayOutcome::cancelled());
    QVERIFY(!QWidget::keyboardGrabber());
}

void OverlayControllerTest::enteringAViewMakesItsPanelKey()
{
    QCursor::setPos(100, 100);
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *left = viewOn(*overlay, 0);
    OverlayView *right = viewOn(*overlay, 1);
    // Gives the left view a pointer position first; without it, the later check that the position
    // was cleared would prove nothing.
    sendMouse(left, QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::NoButton);
    QVERIFY(left->mouse());

    // The arguments are the local, scene and global positions. The right display begins at x =
    // 640, so its local x of 30 is 670 globally.
    QEnterEvent enter(QPointF(30, 40), QPointF(670, 40), QPointF(670, 40));
    QApplication::sendEvent(right, &enter);

    QVERIFY(overlay->windows().at(1)->isKey());
    QCOMPARE(right->mouse(), QPointF(30, 40));
    // Under a pointer grab the old view may never hear that the pointer left.
    QVERIFY(!left->mouse());
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayControllerTest::finishesExactlyOnce()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();

    // The first outcome is the one that counts. It is a colour although the overlay is in area
    // mode, so finish() passes the outcome on without comparing it with the mode.
    overlay->finish(OverlayOutcome::color(QStringLiteral("#FFFFFF")));
    overlay->finish(OverlayOutcome::cancelled());

    QCOMPARE(log.outcomes.size(), 1);
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::color);
    QCOMPARE(log.outcomes.first().hex, QStringLiteral("#FFFFFF"));
    QVERIFY(log.panelsGoneAtCompletion);
    QVERIFY(overlay->windows().isEmpty());
    // The crosshair was pushed once and popped once.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!CaptureOverlayController::running());
}

void OverlayControllerTest::secondOverlayNeverStarts()
{
    OutcomeLog firstLog;
    auto first = makeOverlay(OverlayMode::area, firstLog);
    first->show();
    OutcomeLog secondLog;
    auto second = makeOverlay(OverlayMode::color, secondLog);
    second->show();

    // The refused overlay still answers its caller, with cancelled, so a caller waiting for the
    // outcome is not left hanging. It puts up no panels, and the first overlay stays registered as
    // the running one.
    QCOMPARE(secondLog.outcomes.size(), 1);
    QCOMPARE(secondLog.outcomes.first().kind, OverlayOutcome::Kind::cancelled);
    QVERIFY(second->windows().isEmpty());
    QCOMPARE(CaptureOverlayController::running(), first.get());
    QVERIFY(firstLog.outcomes.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    first->finish(OverlayOutcome::cancelled());
    // One finish() is enough to bring the normal cursor back, so the refused overlay pushed no
    // crosshair of its own.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void OverlayControllerTest::droppedWhileUpGivesEverythingBack()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    // The panel outlives the controller for a moment: deleteLater() keeps it until cleanup() sends
    // the deferred deletes, so its visibility can still be read after the reset.
    const QPointer<OverlayWindow> panel = overlay->windows().first();
    overlay.reset();

    // Destruction is silent: the callback is not invoked, unlike with finish(), yet the cursor,
    // the keyboard and the running slot are released.
    QVERIFY(log.outcomes.isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QWidget::keyboardGrabber());
    QVERIFY(!panel->isVisible());
    QVERIFY(!CaptureOverlayController::running());
}

void OverlayControllerTest::missingDisplayEndsAtOnce()
{
    // A display whose screen went away between the freeze and the overlay.
    FrozenScreens frozen = frozenScreens();
    // Only the second display loses its screen, yet the first gets no panel either: the overlay
    // covers all displays or does not start.
    frozen.displays[1].screen = nullptr;
    QList<OverlayOutcome> outcomes;
    CaptureOverlayController overlay(OverlayMode::area, frozen,
                                     [&outcomes](const OverlayOutcome &outcome) { outcomes.append(outcome); });
    overlay.show();
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes.first().kind, OverlayOutcome::Kind::cancelled);
    QVERIFY(overlay.windows().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void OverlayControllerTest::toggleWindowMode_data()
{
    QTest::addColumn<OverlayMode>("mode");
    QTest::addColumn<OverlayMode>("toggled");
    QTest::newRow("area") << OverlayMode::area << OverlayMode::window;
    QTest::newRow("window") << OverlayMode::window << OverlayMode::area;
    QTest::newRow("text") << OverlayMode::text << OverlayMode::text;
    QTest::newRow("color") << OverlayMode::color << OverlayMode::color;
}

// The overlay is not shown here, so the switch works on the mode alone. Area and window change
// into each other, while text and colour stay as they are.
void OverlayControllerTest::toggleWindowMode()
{
    QFETCH(OverlayMode, mode);
    QFETCH(OverlayMode, toggled);
    OutcomeLog log;
    auto overlay = makeOverlay(mode, log);
    overlay->toggleWindowMode();
    QCOMPARE(overlay->mode(), toggled);
}

void OverlayControllerTest::windowAt_data()
{
    // The front window spans 100 to 300 on both axes and the back one 150 to 450, so (160, 160)
    // lies in both and (400, 400) only in the second. The list runs from front to back, and the
    // first hit wins.
    const WindowCandidate front{{1, 1, {}, QStringLiteral("front"), {}, {}, true}, QRectF(100, 100, 200, 200),
                                QStringLiteral("front")};
    const WindowCandidate back{{2, 2, {}, QStringLiteral("back"), {}, {}, true}, QRectF(150, 150, 300, 300),
                               QStringLiteral("back")};
    QTest::addColumn<QList<WindowCandidate>>("windows");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("title");
    QTest::newRow("overlap picks the front one") << QList{front, back} << QPointF(160, 160) << "front";
    QTest::newRow("only the back one") << QList{front, back} << QPointF(400, 400) << "back";
    // Right and bottom edges are excluded, unlike in QRectF::contains(), which counts points on
    // the edge as inside. A point on a shared edge thus belongs to one of two adjoining windows
    // only.
    QTest::newRow("right edge is outside") << QList{front} << QPointF(300, 160) << "";
    QTest::newRow("bottom edge is outside") << QList{front} << QPointF(160, 300) << "";
    QTest::newRow("top-left corner is inside") << QList{front} << QPointF(100, 100) << "front";
    QTest::newRow("no candidates") << QList<WindowCandidate>{} << QPointF(160, 160) << "";
}

void OverlayControllerTest::windowAt()
{
    QFETCH(QList<WindowCandidate>, windows);
    QFETCH(QPointF, point);
    QFETCH(QString, title);
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::window, log, windows);
    const std::optional<WindowCandidate> found = overlay->window(point);
    // Both candidates have a title, so an empty string stands for no window found.
    QCOMPARE(found ? found->title : QString(), title);
}

void OverlayControllerTest::debugSimulateWithoutSelectionKeepsTheDrag()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 1);
    sendMouse(view, QEvent::MouseButtonPress, QPointF(10, 20), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, QPointF(50, 60), Qt::NoButton, Qt::LeftButton);

    // An empty selection means "leave the drag alone", not "clear it". The pointer position, in
    // contrast, is set on both views, including the one without a drag.
    overlay->debugSimulate(std::nullopt, QPointF(5, 6));
    QCOMPARE(view->dragStart(), QPointF(10, 20));
    QCOMPARE(view->dragCurrent(), QPointF(50, 60));
    QCOMPARE(view->mouse(), QPointF(5, 6));
    QCOMPARE(viewOn(*overlay, 0)->mouse(), QPointF(5, 6));

    // A given selection becomes a drag from its top-left corner to the opposite one: (1, 2) plus
    // 30 by 40 ends at (31, 42). It reaches the left view too, although the drag was made on the
    // right one.
    overlay->debugSimulate(QRectF(1, 2, 30, 40), QPointF(7, 8));
    QCOMPARE(viewOn(*overlay, 0)->dragStart(), QPointF(1, 2));
    QCOMPARE(viewOn(*overlay, 0)->dragCurrent(), QPointF(31, 42));
    overlay->finish(OverlayOutcome::cancelled());
}

int main(int argc, char **argv)
{
    // This must come before the QApplication, which sets up its platform and screens while it is
    // being constructed. QTEST_MAIN would build the application itself and leave no place for it.
    useTwoOffscreenDisplays();
    QApplication app(argc, argv);
    OverlayControllerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OverlayControllerTest.moc"
