/*
 * Runs the overlay against a live X server, with xdotool playing the user's mouse and keyboard.
 * Each test shows an overlay, waits until its panels are exposed, ends it from outside the process
 * and spins the event loop until the log holds one outcome. That outcome is compared with the
 * overlay's own frozen pictures or with a cancellation. All tests but the one at the monitor edge
 * then call verifyInputIsBack(), which probes the grabs over a second X connection and types into
 * an ordinary window.
 */
#include "OverlayFixture.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Another X client, which finds pointer and keyboard taken while the overlay is up.
class OtherClient {
public:
    // Opens a connection of its own to the server named by DISPLAY. Grabs belong to a client, so
    // probing over Qt's connection could not tell whether this process already holds them.
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }

    bool canGrabKeyboard() { return grab(false); }
    bool canGrabPointer() { return grab(true); }

private:
    // Tries the grab for real and lets go at once, so a successful probe does not itself keep
    // input from the window under test.
    bool grab(bool pointer)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Starts as a refusal: when the server answers with an error the reply is null, and the
        // probe then counts as "cannot grab".
        uint8_t status = XCB_GRAB_STATUS_FROZEN;
        if (pointer) {
            auto *reply = xcb_grab_pointer_reply(
                m_connection,
                xcb_grab_pointer(m_connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                nullptr);
            status = reply ? reply->status : status;
            std::free(reply);
            xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
        } else {
            auto *reply = xcb_grab_keyboard_reply(
                m_connection,
                xcb_grab_keyboard(m_connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            status = reply ? reply->status : status;
            std::free(reply);
            xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        }
        // The ungrab request is still in xcb's output buffer. Without the flush this client could
        // go on holding the grab after the probe has returned.
        xcb_flush(m_connection);
        return status == XCB_GRAB_STATUS_SUCCESS;
    }

    xcb_connection_t *m_connection;
};

void xdotool(const QStringList &arguments)
{
    // Detached from our event loop's point of view: the overlay must keep running meanwhile.
    auto *process = new QProcess(qApp);
    // The process outlives this function, which waits for the start and not for the end. It
    // deletes itself once finished; qApp owns it until then.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QStringLiteral("xdotool"), arguments);
    QVERIFY(process->waitForStarted());
}

// Reads one pixel of what the monitor shows now. The point has to lie on some screen. grabWindow()
// takes coordinates relative to its screen: with an origin of (1920, 0), the global point (2520,
// 700) is read at (600, 700).
QColor onScreen(const QPoint &global)
{
    QScreen *screen = QGuiApplication::screenAt(global);
    const QPoint local = global - screen->geometry().topLeft();
    return screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The colour expected under the overlay's veil: each channel keeps 62 percent, as if black lay
// over it at 38 percent. White, 255, becomes 158.
QColor veiled(const QColor &color)
{
    return QColor(qRound(color.red() * 0.62), qRound(color.green() * 0.62), qRound(color.blue() * 0.62));
}

// Leaves two steps per channel for rounding, so 158 matches 160 but not 161. Alpha is not
// compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

}

class OverlayX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void dragYieldsTheAreaAndGivesInputBack();
    void dragAcrossTheMonitorEdgeStaysOnItsDisplay();
    void escapeGivesInputBack();
    void displayChangeCancels();

private:
    void verifyInputIsBack();
};

// A failure here makes QTest skip all the tests. They need X11 for the grabs and xdotool, and a
// second display to index.
void OverlayX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QGuiApplication::screens().size() >= 2, "needs the two monitors of scripts/test.sh");
}

void OverlayX11Test::cleanup()
{
    // Carries out the deletions that deleteLater() has queued, such as those of finished xdotool
    // processes, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OverlayX11Test::dragYieldsTheAreaAndGivesInputBack()
{
    // A managed window under the overlay, which must not show through.
    QWidget below;
    below.setPalette(QPalette(Qt::white));
    below.setAutoFillBackground(true);
    below.setGeometry(100, 100, 300, 200);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));

    OutcomeLog log;
    // The log is declared before the overlay, so it is destroyed after it and can take an outcome
    // for as long as the overlay exists.
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    for (OverlayWindow *panel : overlay->windows())
        QVERIFY(QTest::qWaitForWindowExposed(panel));

    QScreen *right = overlay->frozen().displays.at(1).screen;
    const QPoint rightOrigin = right->geometry().topLeft();
    const QImage &rightImage = overlay->frozen().displays.at(1).image;
    const QImage &leftImage = overlay->frozen().displays.at(0).image;
    // Both monitors show their frozen picture under the veil, the window below included.
    QTRY_VERIFY(near(onScreen({250, 600}), veiled(leftImage.pixelColor(250, 600))));
    // (200, 200) lies inside the white window, which spans x 100 to 399 and y 100 to 299, while
    // (250, 600) above lies below it. Global points serve directly as pixels of the left image,
    // which holds for a display at the origin with scale 1.
    QTRY_VERIFY(near(onScreen({200, 200}), veiled(leftImage.pixelColor(200, 200))));
    QTRY_VERIFY(near(onScreen(rightOrigin + QPoint(600, 700)), veiled(rightImage.pixelColor(600, 700))));

    OtherClient other;
    // Retried, because the overlay may take the keyboard a moment after its panels are exposed.
    // The pointer is then checked just once.
    QTRY_VERIFY(!other.canGrabKeyboard());
    QVERIFY(!other.canGrabPointer());

    const QPoint from = rightOrigin + QPoint(80, 100);
    const QPoint to = rightOrigin + QPoint(230, 180);
    // The stop halfway and the pauses give the overlay separate moves to handle, as a hand would,
    // before the button is released.
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.1", "mousedown", "1",
             "mousemove", QString::number(from.x() + 50), QString::number(from.y() + 40), "sleep", "0.1",
             "mousemove", QString::number(to.x()), QString::number(to.y()), "sleep", "0.1", "mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(log.outcomes.size(), 1, 10000);

    const OverlayOutcome &outcome = log.outcomes.first();
    QCOMPARE(outcome.kind, OverlayOutcome::Kind::image);
    const qreal s = right->devicePixelRatio();
    // The drag from (80, 100) to (230, 180) gives 150 by 80 logical pixels, scaled to the image's
    // own. At scale 1 the columns are 80 to 229: the end point itself is left out.
    const QRect pixels(QPoint(80, 100) * s, QSize(150, 80) * s);
    QCOMPARE(outcome.capture.image, rightImage.copy(pixels));
    QVERIFY(log.panelsGoneAtCompletion);
    verifyInputIsBack();
}

void OverlayX11Test::dragAcrossTheMonitorEdgeStaysOnItsDisplay()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    for (OverlayWindow *panel : overlay->windows())
        QVERIFY(QTest::qWaitForWindowExposed(panel));
    const QRect left = overlay->frozen().displays.at(0).screen->geometry();
    // QRect::right() is the last column inside the rectangle. For a display 1920 wide at the
    // origin it is 1919, so the drag starts at x 1799.
    const QPoint from(left.right() - 120, 500);
    const QPoint to(left.right() + 200, 600); // well onto the right monitor

    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.1", "mousedown", "1",
             "mousemove", QString::number(to.x()), QString::number(to.y()), "sleep", "0.1", "mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(log.outcomes.size(), 1, 10000);

    // The drag belongs to the display where it started, clamped at its edge.
    const qreal s = overlay->frozen().displays.at(0).pixelScale;
    // Columns from the start to the edge, both included: with a width of 1920 that is 1799 to
    // 1919, or 121. The height is 600 - 500 = 100, as the bottom is not clamped.
    const QRect pixels(QPoint(left.width() - 121, 500) * s, QSize(121, 100) * s);
    QCOMPARE(log.outcomes.first().capture.image, overlay->frozen().displays.at(0).image.copy(pixels));
}

void OverlayX11Test::escapeGivesInputBack()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::color, log);
    overlay->show();
    for (OverlayWindow *panel : overlay->windows())
        QVERIFY(QTest::qWaitForWindowExposed(panel));
    OtherClient other;
    // Escape must not be sent before the overlay holds the keyboard, or the key would go to
    // whatever window has the focus.
    QTRY_VERIFY(!other.canGrabKeyboard());

    xdotool({"key", "Escape"});
    QTRY_COMPARE_WITH_TIMEOUT(log.outcomes.size(), 1, 10000);
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::cancelled);
    verifyInputIsBack();
}

void OverlayX11Test::displayChangeCancels()
{
    OutcomeLog log;
    auto overlay = makeOverlay(OverlayMode::area, log);
    overlay->show();
    for (OverlayWindow *panel : overlay->windows())
        QVERIFY(QTest::qWaitForWindowExposed(panel));

    // A third monitor appears: the frozen pictures no longer match the screens.
    QCOMPARE(QProcess::execute("xrandr", {"--setmonitor", "extra", "200/53x200/53+2000+1024", "none"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(log.outcomes.size(), 1, 10000);
    // Removed ahead of the checks below, since a failing check returns from the test and would
    // leave the extra monitor for the next one.
    QProcess::execute("xrandr", {"--delmonitor", "extra"});
    QCOMPARE(log.outcomes.first().kind, OverlayOutcome::Kind::cancelled);
    verifyInputIsBack();
    // Waits until Qt has noticed the removal, so that a following test starts with two screens
    // again.
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
}

// Call it after the outcome has arrived. A failed check returns from this helper alone, but still
// marks the running test as failed.
void OverlayX11Test::verifyInputIsBack()
{
    OtherClient other;
    // Retried, since the release may reach the server a little later than the outcome reaches the
    // log. The probe gives the keyboard back, so the typing further down can reach the field.
    QTRY_VERIFY(other.canGrabKeyboard());
    QVERIFY(other.canGrabPointer());
    QVERIFY(!QGuiApplication::overrideCursor());

    // An ordinary window gets typed keys again.
    QLineEdit field;
    field.setGeometry(300, 300, 200, 40);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    // xdotool types into the window that has the focus, so the keys wait until the window manager
    // has activated this one.
    QTRY_VERIFY(field.isActiveWindow());
    xdotool({"type", "--delay", "20", "ok"});
    QTRY_COMPARE_WITH_TIMEOUT(field.text(), QStringLiteral("ok"), 10000);
}

QTEST_MAIN(OverlayX11Test)
#include "OverlayX11Test.moc"
