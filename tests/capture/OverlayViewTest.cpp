/*
 * Drives the capture overlay with synthetic pointer and key events on two offscreen displays and
 * checks what it hands out. A test builds a controller over frozen pattern images, shows it, sends
 * events to the view of one display and then reads the outcomes that the completion callback
 * logged. Since the colour of a pixel follows from its position, comparing images or hex values
 * also proves where a pick landed. Views have to be fetched before an outcome arrives, because the
 * controller's window list is empty by then, while the widgets themselves live on until deferred
 * deletions are delivered.
 */
#include "OverlayFixture.h"
#include "capture/OverlayKey.h"

#include <QTest>

namespace {

// The rectangle is in image pixels, not points, and has to lie inside the image: QImage::copy
// fills whatever is outside with transparent pixels instead of clipping.
QImage pixelsOf(const CaptureOverlayController &overlay, int display, const QRect &rect)
{
    return overlay.frozen().displays.at(display).image.copy(rect);
}

// The frame is in global coordinates and is passed twice, rounded to whole numbers in the inner
// description and unrounded beside it.
WindowCandidate candidate(quint32 id, const QRectF &frame, const QString &title)
{
    return {{id, id, frame.toRect(), title, {}, {}, true}, frame, title};
}

}

// Qt Test runs the private slots as tests in the order declared. A slot named like another with
// "_data" appended fills the table for it, and the test then runs once per row.
class OverlayViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and after every row of a table, when the locals
    // of the test are already destroyed.
    void cleanup();
    void areaDrag_data();
    void areaDrag();
    void textModeGivesText();
    void keys_data();
    void keys();
    void escapeDiscardsTheDragThenCancels();
    void physicalKeys_data();
    void physicalKeys();
    void windowPick_data();
    void windowPick();
    void colorPickOnHighDensityDisplay();
    void simulatedPointerStaysPut();
    void rightClickCancels();
    void outcomeIsDeliveredOnce();
    void completionMayDropTheController();
    void withoutControllerNothingIsPicked();
};

void OverlayViewTest::cleanup()
{
    // Panels go by deferred deletion, so they outlast the controller. Flushing here keeps those of
    // one row out of the next, where the completion in makeOverlay looks through all top-level
    // widgets for visible panels.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OverlayViewTest::areaDrag_data()
{
    QTest::addColumn<int>("display");
    // Both ends are in points local to the view, whereas the expected rectangle is in pixels of
    // the display's image, so on display 1 it is twice as large.
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRect>("pixels"); // null: the overlay stays up

    // A width of 2.9 points is too small even though the height is 100; the next row shows that 3
    // points are enough.
    QTest::newRow("2.9 points wide picks nothing") << 1 << QPointF(10, 10) << QPointF(12.9, 110) << false << QRect();
    QTest::newRow("3 x 3 points") << 1 << QPointF(10, 10) << QPointF(13, 13) << false << QRect(20, 20, 6, 6);
    // The start is rounded down and the end up, so partly covered pixels are included. Doubled, x
    // runs from 20.6 to 220.6, giving 20 to 221 and a width of 201; y runs from 41.2 to 141.2,
    // giving 41 to 142 and a height of 101.
    QTest::newRow("fractional points at scale 2")
        << 1 << QPointF(10.3, 20.6) << QPointF(110.3, 70.6) << false << QRect(20, 41, 201, 101);
    QTest::newRow("scale 1") << 0 << QPointF(5, 6) << QPointF(55, 26) << false << QRect(5, 6, 50, 20);
    QTest::newRow("upwards and left") << 0 << QPointF(55, 26) << QPointF(5, 6) << false << QRect(5, 6, 50, 20);
    // The longer side wins: 30 by 10 points becomes 30 by 30, which is 60 by 60 pixels.
    QTest::newRow("shift squares down and right")
        << 1 << QPointF(100, 100) << QPointF(130, 110) << true << QRect(200, 200, 60, 60);
    // Each axis keeps its own direction: the square spans x 70 to 100 and y 100 to 130.
    QTest::newRow("shift squares to the left")
        << 1 << QPointF(100, 100) << QPointF(70, 110) << true << QRect(140, 200, 60, 60);
    // Clamped to (0, 300) first, squared to (-280, 300) after; the crop keeps what is on the image.
    QTest::newRow("clamped, then squared past the edge")
        << 1 << QPointF(10, 10) << QPointF(-5, 300) << true << QRect(0, 20, 20, 580);
    // The end is clamped to (0, 150), so the selection is 50 by 100 points starting at (0, 50).
    QTest::newRow("past the display's left edge")
        << 1 << QPointF(50, 50) << QPointF(-100, 150) << false << QRect(0, 100, 100, 200);
    // The end is clamped to the display's corner at (400, 320), which leaves 50 by 20 points.
    QTest::newRow("past the right and bottom edges")
        << 1 << QPointF(350, 300) << QPointF(900, 900) << false << QRect(700, 600, 100, 40);
}

void OverlayViewTest::areaDrag()
{
    QFETCH(int, display);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, shift);
    QFETCH(QRect, pixels);
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, display);

    drag(view, from, to, shift ? Qt::ShiftModifier : Qt::NoModifier);

    if (pixels.isNull()) {
        // A drag that is too small forgets both of its ends and leaves both panels up for another
        // try.
        QVERIFY(log.outcomes.isEmpty());
        QVERIFY(!view->dragStart());
        QVERIFY(!view->dragCurrent());
        QCOMPARE(overlay->windows().size(), 2);
        // The overlay is still open in this branch, so the test ends it itself.
        overlay->finish(OverlayOutcome::cancelled());
        return;
    }
    QCOMPARE(log.outcomes.size(), 1);
    const OverlayOutcome &outcome = log.outcomes.first();
    QCOMPARE(outcome.kind, OverlayOutcome::Kind::image);
    QCOMPARE(outcome.capture.image.size(), pixels.size());
    // The frozen images stay readable through the controller after the outcome, which is what
    // makes this comparison possible.
    QCOMPARE(outcome.capture.image, pixelsOf(*overlay, display, pixels));
    QCOMPARE(outcome.capture.pixelScale, overlay->frozen().displays.at(display).pixelScale);
    QVERIFY(!outcome.capture.suggestedName);
    // The flag starts out true and is only cleared inside the completion, so it means something
    // only because an outcome has been counted above.
    QVERIFY(log.panelsGoneAtCompletion);
}

void OverlayViewTest::textModeGivesText()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::text, log);
    overlay->show();
    // At scale 1 points equal pixels, so the cut is 30 by 20 at (10, 10), as in area mode; only
    // the kind of the outcome differs.
    drag(viewOn(*overlay, 0), QPointF(10, 10), QPointF(40, 30));
    QCOMPARE(log.outcomes.size(), 1);
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::text);
    QCOMPARE(log.outcomes.first().capture.image, pixelsOf(*overlay, 0, QRect(10, 10, 30, 20)));
}

void OverlayViewTest::keys_data()
{
    QTest::addColumn<OverlayMode>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Held as an int rather than as the enum so that -1 can stand for "none".
    QTest::addColumn<int>("kind"); // -1: no outcome
    QTest::addColumn<OverlayMode>("modeAfter");

    const int none = -1;
    const auto image = int(OverlayOutcome::Kind::image);
    const auto text = int(OverlayOutcome::Kind::text);
    const auto color = int(OverlayOutcome::Kind::color);
    const auto cancelled = int(OverlayOutcome::Kind::cancelled);
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    QTest::newRow("Return in area: whole display") << OverlayMode::area << int(Qt::Key_Return) << plain << image
                                                   << OverlayMode::area;
    // Keypad keys arrive with KeypadModifier set, which must not keep the key from being
    // recognised.
    QTest::newRow("keypad Enter in text") << OverlayMode::text << int(Qt::Key_Enter)
                                          << Qt::KeyboardModifiers(Qt::KeypadModifier) << text << OverlayMode::text;
    QTest::newRow("Return in window does nothing") << OverlayMode::window << int(Qt::Key_Return) << plain << none
                                                   << OverlayMode::window;
    QTest::newRow("Return in color does nothing") << OverlayMode::color << int(Qt::Key_Return) << plain << none
                                                  << OverlayMode::color;
    QTest::newRow("C in area picks the colour") << OverlayMode::area << int(Qt::Key_C) << plain << color
                                                << OverlayMode::area;
    QTest::newRow("C in window too") << OverlayMode::window << int(Qt::Key_C) << plain << color << OverlayMode::window;
    QTest::newRow("Space: area to window") << OverlayMode::area << int(Qt::Key_Space) << plain << none
                                           << OverlayMode::window;
    QTest::newRow("Space: window to area") << OverlayMode::window << int(Qt::Key_Space) << plain << none
                                           << OverlayMode::area;
    QTest::newRow("Space in text does nothing") << OverlayMode::text << int(Qt::Key_Space) << plain << none
                                                << OverlayMode::text;
    QTest::newRow("Escape cancels") << OverlayMode::color << int(Qt::Key_Escape) << plain << cancelled
                                    << OverlayMode::color;
    QTest::newRow("other keys do nothing") << OverlayMode::area << int(Qt::Key_A) << plain << none << OverlayMode::area;
}

void OverlayViewTest::keys()
{
    QFETCH(OverlayMode, mode);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, kind);
    QFETCH(OverlayMode, modeAfter);
    OutcomeLog log;
    auto overlay = makeOverlay(mode, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 1);
    // The C key picks the pixel under the pointer, so the pointer needs a position first. At scale
    // 2, (10.5, 20.5) is pixel (21, 41), or 15 and 29 in hex.
    sendMouse(view, QEvent::MouseMove, QPointF(10.5, 20.5), Qt::NoButton, Qt::NoButton);

    QTest::keyClick(view, Qt::Key(key), modifiers);

    // Checked before the branch, so that a key that delivers an outcome is also shown to leave the
    // mode as the row expects.
    QCOMPARE(overlay->mode(), modeAfter);
    if (kind < 0) {
        QVERIFY(log.outcomes.isEmpty());
        overlay->finish(OverlayOutcome::cancelled());
        return;
    }
    QCOMPARE(log.outcomes.size(), 1);
    const OverlayOutcome &outcome = log.outcomes.first();
    QCOMPARE(int(outcome.kind), kind);
    if (outcome.kind == OverlayOutcome::Kind::color)
        QCOMPARE(outcome.hex, QStringLiteral("#152900")); // pixel (21, 41) of the pattern
    // Return takes the display that received the key, uncropped: all 800 by 640 pixels.
    if (outcome.kind == OverlayOutcome::Kind::image || outcome.kind == OverlayOutcome::Kind::text)
        QCOMPARE(outcome.capture.image, overlay->frozen().displays.at(1).image);
}

void OverlayViewTest::escapeDiscardsTheDragThenCancels()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 0);
    sendMouse(view, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, QPointF(90, 90), Qt::NoButton, Qt::LeftButton);

    // The button is still held here, so this Escape ends only the drag and the overlay stays up.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(log.outcomes.isEmpty());
    QVERIFY(!view->dragStart());
    QVERIFY(!view->dragCurrent());

    // The release of the discarded drag picks nothing.
    sendMouse(view, QEvent::MouseButtonRelease, QPointF(90, 90), Qt::LeftButton, Qt::NoButton);
    QVERIFY(log.outcomes.isEmpty());

    // With no drag left to discard, the same key now cancels the overlay.
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(log.outcomes.size(), 1);
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::cancelled);
}

void OverlayViewTest::physicalKeys_data()
{
    QTest::addColumn<int>("key");
    // The colour key goes by its place on the keyboard: code 54 counts even when the layout yields
    // J, and C at code 44 does not. The letter decides only when the code is 0.
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<OverlayKey>("meaning");
    QTest::newRow("C on QWERTY") << int(Qt::Key_C) << 54u << OverlayKey::pickColor;
    QTest::newRow("J in C's place on Dvorak") << int(Qt::Key_J) << 54u << OverlayKey::pickColor;
    QTest::newRow("C elsewhere on Dvorak") << int(Qt::Key_C) << 44u << OverlayKey::other;
    QTest::newRow("C without a key code") << int(Qt::Key_C) << 0u << OverlayKey::pickColor;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 9u << OverlayKey::escape;
    QTest::newRow("Return") << int(Qt::Key_Return) << 36u << OverlayKey::wholeDisplay;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 104u << OverlayKey::wholeDisplay;
    QTest::newRow("Space") << int(Qt::Key_Space) << 65u << OverlayKey::toggleMode;
    QTest::newRow("X") << int(Qt::Key_X) << 53u << OverlayKey::other;
}

void OverlayViewTest::physicalKeys()
{
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(OverlayKey, meaning);
    // The mapping is a plain function of key and code, so no overlay or view is needed.
    QCOMPARE(overlayKey(key, scanCode), meaning);
}

void OverlayViewTest::windowPick_data()
{
    QTest::addColumn<int>("display");
    // Local to the view of the chosen display. On display 1, (70, 60) is global (710, 60), which
    // lies in both windows, and the one listed first is picked.
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QString>("title"); // empty: nothing picked

    // Global coordinates: the right display starts at x = 640.
    QTest::newRow("front window of two") << 1 << QPointF(70, 60) << "Editor — notas.txt";
    // Global (660, 20) is left of the front window, which starts at x = 700, but inside the back
    // one.
    QTest::newRow("only the back window") << 1 << QPointF(20, 20) << "Terminal";
    // The back window spans x 600 to 900 and so crosses the border at 640; it can be picked from
    // either display.
    QTest::newRow("back window, other display") << 0 << QPointF(630, 250) << "Terminal";
    QTest::newRow("no window there") << 0 << QPointF(10, 10) << "";
}

void OverlayViewTest::windowPick()
{
    QFETCH(int, display);
    QFETCH(QPointF, press);
    QFETCH(QString, title);
    // The order matters: the list runs from front to back, and the first window containing the
    // point wins.
    const QList<WindowCandidate> windows{candidate(7, QRectF(700, 50, 100, 100), QStringLiteral("Editor — notas.txt")),
                                         candidate(8, QRectF(600, 0, 300, 300), QStringLiteral("Terminal"))};
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::window, log, windows);
    overlay->show();
    OverlayView *view = viewOn(*overlay, display);

    sendMouse(view, QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
    sendMouse(view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);

    if (title.isEmpty()) {
        QVERIFY(log.outcomes.isEmpty());
        overlay->finish(OverlayOutcome::cancelled());
        return;
    }
    // Chosen on the press, not the release.
    QCOMPARE(log.outcomes.size(), 1);
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::window);
    QCOMPARE(log.outcomes.first().title, title);
    QCOMPARE(log.outcomes.first().pickedWindow.title, title);
}

void OverlayViewTest::colorPickOnHighDensityDisplay()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::color, log);
    overlay->show();
    // The position doubles to (20.5, 11) and is rounded down to pixel (20, 11). Rounding to the
    // nearest would give 21 and a hex value starting with 15.
    sendMouse(viewOn(*overlay, 1), QEvent::MouseButtonPress, QPointF(10.25, 5.5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(log.outcomes.size(), 1);
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::color);
    QCOMPARE(log.outcomes.first().hex, QStringLiteral("#140B00")); // pixel (20, 11)
}

void OverlayViewTest::simulatedPointerStaysPut()
{
    // The real pointer's entry, moves and exit reach the view (proved first) but no longer move
    // a simulated pointer.
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::color, log);
    overlay->show();
    OverlayView *view = viewOn(*overlay, 0);
    sendMouse(view, QEvent::MouseMove, QPointF(20, 30), Qt::NoButton, Qt::NoButton);
    QCOMPARE(view->mouse(), std::optional(QPointF(20, 30)));

    // From here on the pointer position is the simulated one. The events below carry other
    // positions, so a leak would show in the final comparison.
    view->debugSimulate(std::nullopt, QPointF(371.2, 216));
    QEnterEvent enter(QPointF(40, 50), QPointF(40, 50), view->mapToGlobal(QPointF(40, 50)));
    QApplication::sendEvent(view, &enter);
    sendMouse(view, QEvent::MouseMove, QPointF(60, 70), Qt::NoButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(view->mouse(), std::optional(QPointF(371.2, 216)));
    overlay->finish(OverlayOutcome::cancelled());
}

void OverlayViewTest::rightClickCancels()
{
    // A right press has to cancel whatever the mode, so each enum value gets a fresh overlay and
    // log.
    for (OverlayMode mode : allCases<OverlayMode>()) {
        OutcomeLog log;
        auto overlay = makeOverlay(mode, log);
        overlay->show();
        sendMouse(viewOn(*overlay, 0), QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton);
        QCOMPARE(log.outcomes.size(), 1);
        QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::cancelled);
        // cleanup() runs only once the whole function is over, so each pass flushes its own
        // panels.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void OverlayViewTest::outcomeIsDeliveredOnce()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::color, log);
    overlay->show();
    // Plain pointers are enough up to the flush below, since the panels are only scheduled for
    // deletion when the outcome is delivered.
    OverlayView *left = viewOn(*overlay, 0);
    OverlayView *right = viewOn(*overlay, 1);
    const QPointer<OverlayView> watched(left);

    sendMouse(left, QEvent::MouseButtonPress, QPointF(1, 2), Qt::LeftButton, Qt::LeftButton);
    // Events already queued for the panels still arrive before they are gone.
    sendMouse(left, QEvent::MouseButtonRelease, QPointF(1, 2), Qt::LeftButton, Qt::NoButton);
    // At scale 2 this press would pick pixel (6, 8), so a second outcome could not be mistaken for
    // the first.
    sendMouse(right, QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton);
    sendMouse(right, QEvent::MouseButtonPress, QPointF(3, 4), Qt::RightButton, Qt::RightButton);
    QTest::keyClick(left, Qt::Key_Escape);
    QTest::keyClick(right, Qt::Key_C);
    // A direct call to finish after the outcome must be ignored just like the late events.
    overlay->finish(OverlayOutcome::cancelled());

    QCOMPARE(log.outcomes.size(), 1);
    QCOMPARE(log.outcomes.first().hex, QStringLiteral("#010200"));
    QVERIFY(watched); // still alive inside its own handler...
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watched); // ...and gone once the event loop has its turn
}

void OverlayViewTest::completionMayDropTheController()
{
    // As the shell does once it has the outcome: the controller goes while its view's press
    // handler is still running.
    std::unique_ptr<CaptureOverlayController> overlay;
    QString picked;
    // Built without makeOverlay because the completion has to reset the very pointer that owns the
    // controller. The lambda captures that pointer by reference, so it is declared beforehand.
    overlay = std::make_unique<CaptureOverlayController>(OverlayMode::color, frozenScreens(),
                                                         [&](const OverlayOutcome &outcome) {
                                                             // Taken before the reset, so that the lambda needs
                                                             // nothing more once the controller is destroyed.
                                                             picked = outcome.hex;
                                                             overlay.reset();
                                                         });
    overlay->show();
    const QPointer<OverlayView> view = viewOn(*overlay, 0);
    sendMouse(view, QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(picked, QStringLiteral("#030400"));
    QVERIFY(!overlay);
    // The view has to outlive its controller, since its press handler was still on the stack
    // during the reset; it goes only with the flush below.
    QVERIFY(view);
    // Dropping the controller this way must not leave an application-wide cursor behind.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!view);
}

void OverlayViewTest::withoutControllerNothingIsPicked()
{
    auto controller = std::make_unique<CaptureOverlayController>(OverlayMode::color, frozenScreens(), nullptr);
    // The controller is needed only to construct the view and is destroyed before the first event.
    // The view lives on the stack and is never shown.
    OverlayView view(controller->frozen().displays.first(), controller.get());
    controller.reset();

    // Without a controller the view behaves as in area mode but hands nothing out.
    sendMouse(&view, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    // The controller was in colour mode, where a press picks at once; a drag starting here shows
    // that the view has fallen back to area mode.
    QCOMPARE(view.dragStart(), QPointF(10, 10));
    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(!view.dragStart());
    // Large enough to be picked if there were a controller; here the release merely ends the drag.
    drag(&view, QPointF(10, 10), QPointF(50, 50));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_C);
    QVERIFY(!view.dragStart());
}

int main(int argc, char **argv)
{
    // Qt reads the platform setting while QApplication is being constructed, so swapping these two
    // lines would leave the tests without the two displays they count on.
    useTwoOffscreenDisplays();
    QApplication app(argc, argv);
    OverlayViewTest test;
    // qExec returns the number of failed tests, so the exit status is zero only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "OverlayViewTest.moc"
