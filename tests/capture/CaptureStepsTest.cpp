/*
 * Tests the capture steps against a fake session, with fixed displays, screens and windows in
 * place of a real desktop. Most tests call the steps directly with context() and a Pauses object,
 * so coordinates are known and no time is spent waiting. The last two go through the calls that
 * return futures, and check which thread does the work and whether an exception keeps its type on
 * the way out.
 */
#include "AwaitFuture.h"
#include "FakeSession.h"
#include "capture/CaptureError.h"
#include "capture/CaptureSteps.h"
#include "capture/ScreenCapture.h"
#include "platform/x11/X11Error.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// "left" 1920x1080 at scale 1, "right" 1280x1024 native pixels at scale 2 beside it.
const DisplayInfo leftDisplay{QStringLiteral("left"), QRect(0, 0, 1920, 1080), true};
// Native pixels; context() describes the same screen as 640 x 512 logical ones. The origin stays
// at 1920 in both, so native x 2000 is logical 1920 + 80 / 2 = 1960.
const DisplayInfo rightDisplay{QStringLiteral("right"), QRect(1920, 0, 1280, 1024), false};
// Has no counterpart in context(), so it plays the display that no screen matches.
const DisplayInfo unknownDisplay{QStringLiteral("HDMI-9"), QRect(3200, 0, 800, 600), false};
// Differs from the process id 1 that window() gives by default, so a test window counts as ours
// only when a row asks for it.
constexpr qint64 ownPid = 4242;

// The screens by name, in logical pixels with their scale. The right one ends at x 2560 and y 512,
// the limits that the pointer rows below probe.
CaptureContext context(QPointF pointer = {})
{
    return {{{nullptr, QStringLiteral("left"), QRect(0, 0, 1920, 1080), 1},
             {nullptr, QStringLiteral("right"), QRect(1920, 0, 640, 512), 2}},
            pointer,
            ownPid};
}

// Records the pauses instead of waiting.
struct Pauses {
    QList<std::chrono::milliseconds> taken;
    bool cancel = false;
    // The returned function keeps a pointer to this object, which must therefore outlive it. The
    // duration is stored before the throw, so a cancelled pause is counted too.
    ScreenCapture::Pause pause()
    {
        return [this](std::chrono::milliseconds duration) {
            taken.append(duration);
            if (cancel)
                throw ScreenCapture::CaptureCancelled();
        };
    }
};

// The id fills the first two fields, and title comes before app in the struct although the
// parameters take app first.
WindowInfo window(quint32 id, QRect frame, QString app = {}, QString title = {},
                  std::optional<qint64> pid = 1, bool normalLayer = true)
{
    return {id, id, frame, title, app, pid, normalLayer};
}

} // namespace

class CaptureStepsTest : public QObject {
    Q_OBJECT

private slots:
    void windowCandidates_data();
    void windowCandidates();
    void candidatesKeepTheOrderFrontToBack();
    void screenshotRetry_data();
    void screenshotRetry();
    void freezeSkipsDisplaysWithoutScreen();
    void freezeWithoutScreenFails();
    void freezeFailsWhole();
    void displayUnderMouse_data();
    void displayUnderMouse();
    void displayUnderMouseWithoutDisplays();
    void operationsReadOffTheGuiThread();
    void errorsKeepTheirType();
};

void CaptureStepsTest::windowCandidates_data()
{
    QTest::addColumn<WindowInfo>("window");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QString>("title");

    const QString app = QStringLiteral("Firefox");
    const QString title = QStringLiteral("Página — «ñ»");
    QTest::newRow("app and title") << window(1, {10, 20, 300, 200}, app, title) << true
                                   << QRectF(10, 20, 300, 200) << QStringLiteral("Firefox — Página — «ñ»");
    QTest::newRow("app only") << window(1, {10, 20, 300, 200}, app) << true << QRectF(10, 20, 300, 200) << app;
    QTest::newRow("title only") << window(1, {10, 20, 300, 200}, {}, title) << true << QRectF(10, 20, 300, 200)
                                << title;
    QTest::newRow("neither") << window(1, {10, 20, 300, 200}) << true << QRectF(10, 20, 300, 200) << QString();
    QTest::newRow("41 by 41") << window(1, {0, 0, 41, 41}) << true << QRectF(0, 0, 41, 41) << QString();
    // Together with the row above this fixes the limit: a side of 40 is refused and 41 is taken.
    // Width and height each get a row, with the other side large enough.
    QTest::newRow("40 wide") << window(1, {0, 0, 40, 300}) << false << QRectF() << QString();
    QTest::newRow("40 high") << window(1, {0, 0, 300, 40}) << false << QRectF() << QString();
    // On the display at scale 2, 82 native pixels are 41 logical ones, 80 are only 40.
    QTest::newRow("scaled, 41") << window(1, {2000, 100, 82, 82}) << true << QRectF(1960, 50, 41, 41) << QString();
    QTest::newRow("scaled, 40") << window(1, {2000, 100, 80, 300}) << false << QRectF() << QString();
    QTest::newRow("ours") << window(1, {0, 0, 300, 300}, app, title, ownPid) << false << QRectF() << QString();
    // A window whose process is unknown is still offered; only a matching id marks it as ours.
    QTest::newRow("no process id") << window(1, {0, 0, 300, 300}, app, {}, std::nullopt) << true
                                   << QRectF(0, 0, 300, 300) << app;
    // The final false is normalLayer, the one thing that rules this window out.
    QTest::newRow("dock") << window(1, {0, 0, 300, 300}, app, {}, 1, false) << false << QRectF() << QString();
}

void CaptureStepsTest::windowCandidates()
{
    QFETCH(WindowInfo, window);
    QFETCH(bool, picked);

    const QList<WindowCandidate> candidates =
        ScreenCapture::windowCandidates({window}, {leftDisplay, rightDisplay}, context());

    // A wrong count ends the test here, so the reads of the first element below cannot run on an
    // empty list.
    QCOMPARE(candidates.size(), picked ? 1 : 0);
    if (!picked)
        return;
    QCOMPARE(candidates[0].window.id, window.id);
    QTEST(candidates[0].frame, "frame");
    QTEST(candidates[0].title, "title");
}

void CaptureStepsTest::candidatesKeepTheOrderFrontToBack()
{
    // The second window is too small and drops out of the middle, and the third lies on the scaled
    // display. The ids are out of numerical order, so sorting by id would be noticed.
    const QList<WindowInfo> windows = {window(7, {0, 0, 300, 300}), window(3, {0, 0, 20, 20}),
                                       window(5, {2000, 0, 400, 400}), window(9, {100, 100, 300, 300})};

    const QList<WindowCandidate> candidates =
        ScreenCapture::windowCandidates(windows, {leftDisplay, rightDisplay}, context());

    QList<quint32> ids;
    for (const WindowCandidate& candidate : candidates)
        ids << candidate.window.id;
    QCOMPARE(ids, QList<quint32>({7, 5, 9}));
}

void CaptureStepsTest::screenshotRetry_data()
{
    // Each attempt gives an image (0) or throws the X error of that code; 3 (BadWindow) and
    // 8 (BadMatch) are worth a retry, 11 (BadAlloc) is not.
    QTest::addColumn<QList<int>>("attempts");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("made");
    // -1 means that no X error reached the caller, which holds for success and for cancelling
    // alike; the `cancel` column tells those two apart.
    QTest::addColumn<int>("thrown");
    QTest::addColumn<int>("pauses");

    QTest::newRow("first succeeds") << QList<int>{0} << false << 1 << -1 << 0;
    QTest::newRow("second succeeds") << QList<int>{3, 0} << false << 2 << -1 << 1;
    // The codes differ to show that the error of the second attempt comes out, not that of the
    // first.
    QTest::newRow("second fails") << QList<int>{3, 8} << false << 2 << 8 << 1;
    // The 0 after the 11 would succeed if it were tried; one attempt made proves that it was not.
    QTest::newRow("lasting error") << QList<int>{11, 0} << false << 1 << 11 << 0;
    // The pause is entered and counted, but its exception prevents the second attempt.
    QTest::newRow("cancelled in the pause") << QList<int>{8, 0} << true << 1 << -1 << 1;
}

void CaptureStepsTest::screenshotRetry()
{
    QFETCH(QList<int>, attempts);
    QFETCH(bool, cancel);
    QFETCH(int, thrown);
    Pauses pauses;
    pauses.cancel = cancel;
    int made = 0;
    const auto attempt = [&] {
        // Counts the attempt even when it throws. No row lists more than two outcomes, so a third
        // attempt would read past the end of the list.
        const int code = attempts[made++];
        if (code)
            throw X11Error(code);
        // The width is the number of the attempt, 1 or 2, which lets the check at the end tell
        // whose image came back.
        QImage image(made, 1, QImage::Format_RGB32);
        return image;
    };

    int caught = -1;
    bool cancelled = false;
    QImage image;
    try {
        image = ScreenCapture::screenshot(attempt, pauses.pause());
    } catch (const X11Error& error) {
        caught = error.protocolCode();
    } catch (const ScreenCapture::CaptureCancelled&) {
        cancelled = true;
    }

    QTEST(made, "made");
    QCOMPARE(caught, thrown);
    QCOMPARE(cancelled, cancel);
    QTEST(int(pauses.taken.size()), "pauses");
    for (const auto pause : pauses.taken)
        QCOMPARE(pause, 350ms);
    // The image is the one of the last attempt.
    QCOMPARE(image.isNull(), thrown != -1 || cancel);
    if (!image.isNull())
        QCOMPARE(image.width(), made);
}

void CaptureStepsTest::freezeSkipsDisplaysWithoutScreen()
{
    FakeSession session;
    // The display without a screen stands in the middle, so the checks by index also show that the
    // other two keep their order.
    session.displayList = {leftDisplay, unknownDisplay, rightDisplay};
    session.windowList = {window(1, {2000, 100, 400, 300}, QStringLiteral("App"))};
    Pauses pauses;

    const FrozenScreens frozen = ScreenCapture::freeze(session, context(), pauses.pause());

    QCOMPARE(frozen.displays.size(), 2);
    QCOMPARE(frozen.displays[0].display.name, QStringLiteral("left"));
    QCOMPARE(frozen.displays[0].image.size(), QSize(1920, 1080));
    QCOMPARE(frozen.displays[0].pixelScale, 1.0);
    QCOMPARE(frozen.displays[1].display.name, QStringLiteral("right"));
    QCOMPARE(frozen.displays[1].image.size(), QSize(1280, 1024));
    // Red is expected to carry the x of the grabbed area: 1920 % 256 is 128, whereas an area
    // starting at 0 would give 0.
    QCOMPARE(frozen.displays[1].image.pixel(0, 0), qRgb(1920 % 256, 0, 0));
    QCOMPARE(frozen.displays[1].pixelScale, 2.0);
    // The skipped display must not be grabbed at all, not merely be left out of the result.
    QCOMPARE(session.areaGrabs, 2);
    QCOMPARE(frozen.windows.size(), 1);
    // From native (2000, 100, 400, 300) at scale 2: x is 1920 + 80 / 2, and the other three values
    // are halved.
    QCOMPARE(frozen.windows[0].frame, QRectF(1960, 50, 200, 150));
}

void CaptureStepsTest::freezeWithoutScreenFails()
{
    FakeSession session;
    session.displayList = {unknownDisplay};
    Pauses pauses;

    QVERIFY_THROWS_EXCEPTION(CaptureError, ScreenCapture::freeze(session, context(), pauses.pause()));
    // The macro above checks only the type, so a second call is made to compare the error's value.
    try {
        ScreenCapture::freeze(session, context(), pauses.pause());
    } catch (const CaptureError& error) {
        QCOMPARE(error, CaptureError(CaptureError::noDisplay));
    }
    // Covers both calls: neither got as far as grabbing an area.
    QCOMPARE(session.areaGrabs, 0);
}

void CaptureStepsTest::freezeFailsWhole()
{
    FakeSession session;
    session.displayList = {leftDisplay, rightDisplay};
    // The left display succeeds and the right one, the only one with x above 0, fails with the
    // error that is not retried.
    session.onGrabArea = [](const QRect& area) {
        if (area.x() > 0)
            throw X11Error(11);
        return QImage(area.size(), QImage::Format_RGB32);
    };
    Pauses pauses;

    QVERIFY_THROWS_EXCEPTION(X11Error, ScreenCapture::freeze(session, context(), pauses.pause()));
    // One grab for each display. A retry would make it three, and the good left image does not
    // turn the failure into a partial result.
    QCOMPARE(session.areaGrabs, 2);
}

void CaptureStepsTest::displayUnderMouse_data()
{
    QTest::addColumn<QList<DisplayInfo>>("displays");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("pixelScale");

    const QList<DisplayInfo> both = {leftDisplay, rightDisplay};
    QTest::newRow("left") << both << QPointF(100, 100) << QSize(1920, 1080) << 1.0;
    QTest::newRow("right's first point") << both << QPointF(1920, 0) << QSize(1280, 1024) << 2.0;
    // Half a logical pixel inside the right and bottom edges, at 2560 and 512; the next two rows
    // step onto those edges and fall back to the first display.
    QTest::newRow("right's last point") << both << QPointF(2559.5, 511.5) << QSize(1280, 1024) << 2.0;
    // Right and bottom edges belong to no screen.
    QTest::newRow("beyond right's edge") << both << QPointF(2560, 10) << QSize(1920, 1080) << 1.0;
    QTest::newRow("below right") << both << QPointF(2000, 512) << QSize(1920, 1080) << 1.0;
    // The first display stands in even when no screen shows it.
    QTest::newRow("first has no screen") << QList<DisplayInfo>{unknownDisplay, leftDisplay}
                                         << QPointF(-5, -5) << QSize(800, 600) << 1.0;
}

void CaptureStepsTest::displayUnderMouse()
{
    QFETCH(QList<DisplayInfo>, displays);
    QFETCH(QPointF, pointer);
    FakeSession session;
    session.displayList = displays;
    Pauses pauses;

    const CaptureResult result = ScreenCapture::displayUnderMouse(session, context(pointer), pauses.pause());

    QTEST(result.image.size(), "size");
    QTEST(result.pixelScale, "pixelScale");
    QVERIFY(!result.suggestedName);
}

void CaptureStepsTest::displayUnderMouseWithoutDisplays()
{
    // The display list is left unfilled, so there is no first display to fall back on.
    FakeSession session;
    Pauses pauses;

    QVERIFY_THROWS_EXCEPTION(CaptureError, ScreenCapture::displayUnderMouse(session, context(), pauses.pause()));
}

void CaptureStepsTest::operationsReadOffTheGuiThread()
{
    // Filled on another thread and read here only once the future has finished.
    QList<QThread*> grabs;
    const SessionOpener open = [&grabs] {
        auto session = std::make_unique<FakeSession>();
        // This call takes no context from the test, so the display is given the name of the real
        // primary screen.
        session->displayList = {DisplayInfo{QGuiApplication::primaryScreen()->name(), QRect(0, 0, 64, 48), true}};
        session->onGrabArea = [&grabs](const QRect& area) {
            grabs.append(QThread::currentThread());
            return QImage(area.size(), QImage::Format_RGB32);
        };
        return std::unique_ptr<CaptureSession>(std::move(session));
    };

    QList<QThread*> continued;
    const QFuture<CaptureResult> done =
        ScreenCapture::captureDisplayUnderMouse(open).then([&continued](CaptureResult result) {
            continued.append(QThread::currentThread());
            return result;
        });
    // Waiting has to process events: the continuation is expected on this thread, which a plain
    // blocking wait would hold up.
    QVERIFY(awaitFuture(done));

    QCOMPARE(done.result().image.size(), QSize(64, 48));
    QCOMPARE(grabs.size(), 1);
    QVERIFY(grabs[0] != QThread::currentThread());
    QCOMPARE(continued, QList<QThread*>({QThread::currentThread()}));
}

void CaptureStepsTest::errorsKeepTheirType()
{
    // The failure comes from opening the session, before there is anything to read. The lambda
    // needs its return type written out because it only throws.
    const QFuture<FrozenScreens> failed = ScreenCapture::freezeAllDisplays(
        []() -> std::unique_ptr<CaptureSession> { throw X11Error(QStringLiteral("Sin servidor.")); });
    // A future that ended in an exception counts as finished as well; the exception surfaces in
    // result() below.
    QVERIFY(awaitFuture(failed));
    try {
        failed.result();
        QFAIL("no error");
    } catch (const X11Error& error) {
        // An error of another type would miss this handler, and the text shows that the message
        // survived as well.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Sin servidor."));
    }
}

QTEST_MAIN(CaptureStepsTest)
#include "CaptureStepsTest.moc"
