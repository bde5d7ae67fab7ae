/*
 * Captures real X11 screens and windows and compares them pixel by pixel with solid-coloured
 * windows of a helper process. initTestCase() starts the helper once, and the tests share its
 * three windows, so a test that disturbs the screen has to wait until drawn() holds again.
 * Captures come back as futures: resultOf() is used where one must succeed, while the failure
 * tests wait for the future and then catch the X11Error that result() rethrows. The last two tests
 * bring their own SessionOpener, to reach a server that is absent or dies.
 */
#include "AwaitFuture.h"
#include "CaptureFixture.h"
#include "ToastText.h"
#include "capture/ScreenCapture.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/X11Error.h"
#include "platform/x11/X11Session.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

class X11CaptureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bothDisplaysFrozen();
    void windowListFrontToBack();
    void ownWindowsLeftOut();
    void shareableContentListsEveryWindow();
    void coveredWindowAlone_data();
    void coveredWindowAlone();
    void displayUnderMouse_data();
    void displayUnderMouse();
    void closedWindowFails();
    void noXServer_data();
    void noXServer();
    void serverGoesAway();

private:
    // Red, partly covered by green on the left display; blue on the right one.
    std::unique_ptr<SolidWindows> m_windows;
    // The indexes follow the order of the list in initTestCase(), which also sets the stacking:
    // green comes last and so ends up in front of red.
    const SolidWindow& red() const { return m_windows->windows[0]; }
    const SolidWindow& blue() const { return m_windows->windows[1]; }
    const SolidWindow& green() const { return m_windows->windows[2]; }
    // Whether the helper's uncovered windows show their colours on screen.
    bool drawn() const
    {
        // Red is left out because green covers part of it. Window positions are in root
        // coordinates and the right display starts at x 1920, so blue is shifted to match that
        // display's own image.
        const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());
        return mismatches(frozen.displays[0].image, green().client, green().colour) == 0
               && mismatches(frozen.displays[1].image, blue().client.translated(-1920, 0), blue().colour) == 0;
    }
};

void X11CaptureTest::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    // As asked for, red spans x 200 to 599 and y 150 to 449, and green starts at (450, 350),
    // hiding red's lower right corner. Blue stands alone on the right display.
    m_windows = std::make_unique<SolidWindows>(QList<SolidWindow>{
        {QStringLiteral("Roja — ñandú"), QColor(0xd0, 0x10, 0x10), 0, QRect(200, 150, 400, 300)},
        {QStringLiteral("Azul «ü»"), QColor(0x10, 0x30, 0xd0), 0, QRect(2200, 300, 300, 200)},
        {QStringLiteral("Verde"), QColor(0x10, 0xa0, 0x30), 0, QRect(450, 350, 300, 250)},
    });
    QVERIFY(m_windows->ready());
    // Mapped is not yet drawn: on a busy machine the helper may paint a moment after it reports.
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), 10000);
}

void X11CaptureTest::bothDisplaysFrozen()
{
    const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());

    QCOMPARE(frozen.displays.size(), 2);
    const FrozenDisplay& left = frozen.displays[0];
    const FrozenDisplay& right = frozen.displays[1];
    QCOMPARE(left.display.name, QStringLiteral("left"));
    QCOMPARE(left.screen, QGuiApplication::primaryScreen());
    QCOMPARE(left.image.size(), QSize(1920, 1080));
    QCOMPARE(right.display.name, QStringLiteral("right"));
    QCOMPARE(right.screen, QGuiApplication::screens()[1]);
    QCOMPARE(right.image.size(), QSize(1280, 1024));
    QCOMPARE(left.pixelScale, 1.0);
    // Every pixel of each window's visible client area, where it is on its display.
    const QRect redUncovered(red().client.topLeft(), QSize(240, 170));
    QCOMPARE(mismatches(left.image, redUncovered, red().colour), 0);
    QCOMPARE(mismatches(left.image, green().client, green().colour), 0);
    QCOMPARE(mismatches(right.image, blue().client.translated(-1920, 0), blue().colour), 0);
    // Drawn onto a transparent canvas, as the renderer does, a capture stays opaque everywhere.
    for (const FrozenDisplay& display : frozen.displays) {
        QImage canvas(display.image.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        // A pixel with alpha 0 would leave the canvas transparent here, even if its colour bytes
        // compare as equal in the checks above.
        QPainter(&canvas).drawImage(0, 0, display.image);
        int seeThrough = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                seeThrough += qAlpha(canvas.pixel(x, y)) != 255;
        QCOMPARE(seeThrough, 0);
    }
}

void X11CaptureTest::windowListFrontToBack()
{
    const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());
    // Narrowed to the helper's process, since other windows may be on the screen as well.
    const QList<WindowCandidate> mine = candidatesOf(frozen, m_windows->pid());

    QCOMPARE(mine.size(), 3);
    // The reverse of the order in which the helper shows them: a newly shown window goes on top.
    // coveredWindowAlone() relies on red being last.
    const QList<const SolidWindow*> frontToBack = {&green(), &blue(), &red()};
    for (int i = 0; i < 3; ++i) {
        const SolidWindow& expected = *frontToBack[i];
        QCOMPARE(mine[i].window.id, expected.id);
        QCOMPARE(mine[i].title, mine[i].window.applicationName + QStringLiteral(" — ") + expected.title);
        QVERIFY(!mine[i].window.applicationName.isEmpty());
        // The frame holds the client and the window manager's title bar above it.
        QVERIFY2(mine[i].frame.contains(QRectF(expected.client)), qPrintable(expected.title));
        // Strictly above: a list that gave the client area as the frame would pass the check
        // before this one, but not this.
        QVERIFY(mine[i].frame.top() < expected.client.top());
    }
}

void X11CaptureTest::ownWindowsLeftOut()
{
    QWidget own;
    own.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    own.setAutoFillBackground(true);
    own.setPalette(QPalette(Qt::magenta));
    // Its top left corner sits at blue's centre, so it hides about a quarter of blue on the real
    // screen. If it were captured, magenta pixels would show up as mismatches.
    own.setGeometry(QRect(blue().client.center(), QSize(200, 150)));
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));

    const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());

    const QRect blueShown = blue().client.translated(-1920, 0);
    QCOMPARE(mismatches(frozen.displays[1].image, blueShown, blue().colour), 0);
    // The window must still be shown after the capture, and it must not be offered as a candidate
    // either.
    QVERIFY(own.isVisible());
    QCOMPARE(candidatesOf(frozen, QCoreApplication::applicationPid()).size(), 0);
}

void X11CaptureTest::shareableContentListsEveryWindow()
{
    // No window manager lists an override-redirect window (a tooltip or an overlay).
    QWidget overlay(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    overlay.setGeometry(300, 300, 240, 120);
    overlay.show();
    QWidget above(nullptr, Qt::WindowStaysOnTopHint);
    above.setGeometry(700, 300, 240, 120);
    above.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    QVERIFY(QTest::qWaitForWindowExposed(&above));

    ShareableContent content;
    // Searches the latest listing. The iterators point into content, so they are valid only until
    // statedAbove() assigns a new one.
    const auto find = [&](WId id) {
        return std::ranges::find(content.windows, quint32(id), &WindowInfo::id);
    };
    // The window manager states "above" a moment after the window is shown.
    const auto statedAbove = [&] {
        // Each try fetches a fresh listing. Once this has returned true nothing replaces content,
        // so the lookups below share one snapshot and their positions can be compared.
        content = resultOf(ScreenCapture::shareableContent());
        const auto listed = find(above.windowHandle()->winId());
        return listed != content.windows.end() && listed->layer == 1;
    };
    QTRY_VERIFY(statedAbove());
    QCOMPARE(content.displays.size(), 2);
    const auto tip = find(overlay.windowHandle()->winId());
    QVERIFY(tip != content.windows.end());
    QCOMPARE(tip->layer, 1);
    QCOMPARE(tip->processId, std::optional<qint64>(QCoreApplication::applicationPid()));
    // No decoration is added to an override-redirect window, so its frame is exactly the size
    // asked for.
    QCOMPARE(tip->frame.size(), QSize(240, 120));
    const auto kept = find(above.windowHandle()->winId());
    QVERIFY(kept != content.windows.end());
    QCOMPARE(kept->layer, 1);
    QVERIFY(kept->frameId != kept->id); // decorated by the window manager
    // The other program's windows are there too, on the ordinary layer, front-most first.
    const auto green = find(this->green().id);
    const auto red = find(this->red().id);
    QVERIFY(green != content.windows.end() && red != content.windows.end());
    QCOMPARE(green->layer, 0);
    // Compares positions in the list: the earlier entry is nearer the front.
    QVERIFY(green < red);
    QVERIFY(tip < green); // override-redirect windows stay above the managed ones
}

void X11CaptureTest::coveredWindowAlone_data()
{
    QTest::addColumn<bool>("compositor");
    // The same checks run in both situations, because the covered part of a window has to be
    // obtained with or without a manager that already keeps window contents off screen.
    QTest::newRow("no compositing manager") << false;
    QTest::newRow("compositing manager") << true;
}

void X11CaptureTest::coveredWindowAlone()
{
    QFETCH(bool, compositor);
    QProcess manager;
    if (compositor) {
        manager.start(QStringLiteral("xcompmgr"));
        QVERIFY(manager.waitForStarted());
        // A started process is not yet a compositing manager, so the capture waits until
        // Compositor sees it in charge.
        QTRY_VERIFY(Compositor::isActive());
    }
    const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());
    const QList<WindowCandidate> mine = candidatesOf(frozen, m_windows->pid());
    QCOMPARE(mine.size(), 3);
    // The backmost of the three, which is red, partly behind green.
    const WindowCandidate& covered = mine[2];

    const CaptureResult result = resultOf(ScreenCapture::capture(covered.window));

    QCOMPARE(result.image.size(), covered.window.frame.size());
    QCOMPARE(result.pixelScale, 1.0);
    QVERIFY(!result.suggestedName);
    // The image starts at the corner of the frame, not of the client. With a frame 20 pixels
    // higher than the client, for instance, the client would start at row 20.
    const QRect client = red().client.translated(-covered.window.frame.topLeft());
    // The whole client area is compared, including the corner that green hides on screen.
    QCOMPARE(mismatches(result.image, client, red().colour), 0);
    // Both calls do nothing in the row where the manager was never started.
    manager.kill();
    manager.waitForFinished();
    // The windows draw themselves on screen again.
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), 10000);
}

void X11CaptureTest::displayUnderMouse_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("size");
    // A point in the captured image, not on the desktop. On the left (300, 200) falls in red,
    // clear of green; on the right (350, 350) is 2270 in root x, inside blue.
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("left") << QPoint(50, 50) << QSize(1920, 1080) << QPoint(300, 200) << QColor(0xd0, 0x10, 0x10);
    QTest::newRow("right") << QPoint(2500, 900) << QSize(1280, 1024) << QPoint(350, 350) << QColor(0x10, 0x30, 0xd0);
    // The left display ends before 1920.
    QTest::newRow("right's first column") << QPoint(1920, 10) << QSize(1280, 1024) << QPoint(350, 350)
                                           << QColor(0x10, 0x30, 0xd0);
    // Below the shorter right display no display holds the pointer: the first one is taken.
    QTest::newRow("nowhere") << QPoint(2500, 1050) << QSize(1920, 1080) << QPoint(300, 200)
                             << QColor(0xd0, 0x10, 0x10);
}

void X11CaptureTest::displayUnderMouse()
{
    QFETCH(QPoint, pointer);
    // execute() waits for xdotool to exit. With a mere start() the capture could ask for the
    // pointer before it has moved.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {"mousemove", QString::number(pointer.x()), QString::number(pointer.y())}),
             0);

    const CaptureResult result = resultOf(ScreenCapture::captureDisplayUnderMouse());

    QTEST(result.image.size(), "size");
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    QCOMPARE(QColor(result.image.pixel(probe)), colour);
    QVERIFY(!result.suggestedName);
}

void X11CaptureTest::closedWindowFails()
{
    // A helper of its own, so that the windows shared by the other tests stay open.
    auto closing = std::make_unique<SolidWindows>(QList<SolidWindow>{
        {QStringLiteral("Se cierra"), QColor(Qt::yellow), 0, QRect(1000, 600, 200, 200)}});
    QVERIFY(closing->ready());
    const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());
    const QList<WindowCandidate> candidates = candidatesOf(frozen, closing->pid());
    QCOMPARE(candidates.size(), 1);
    // Destroying the helper closes its window, while the candidate still carries the id from the
    // earlier listing. The capture below therefore asks for a window that has gone.
    closing.reset();

    const QFuture<CaptureResult> capture = ScreenCapture::capture(candidates[0].window);
    QVERIFY(awaitFuture(capture));
    try {
        capture.result();
        // QFAIL records the failure and returns; it does not throw, so the handler below cannot
        // swallow it.
        QFAIL("a closed window was captured");
    } catch (const X11Error& error) {
        QVERIFY(error.isTransient());
        // Passes the caught error through the same reporting a user would see, so the toast text
        // is checked as well as the type.
        ScreenCapture::report(error);
    }
    QCOMPARE(toastText(), QStringLiteral("No se pudo capturar: La ventana ya no existe."));
}

void X11CaptureTest::noXServer_data()
{
    QTest::addColumn<QByteArray>("display");
    // Goes into XDG_SESSION_TYPE, while the first column is handed to X11Session::open(). The pair
    // decides which of the two messages is expected.
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QString>("message");

    QTest::newRow("no server") << QByteArray(":4711") << QByteArray("x11")
                               << QStringLiteral("No hay conexión con el servidor X (DISPLAY=«:4711»).");
    QTest::newRow("wayland") << QByteArray() << QByteArray("wayland")
                             << QStringLiteral("Vantrope necesita una sesión X11; la captura en Wayland aún no "
                                               "es compatible.");
}

void X11CaptureTest::noXServer()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, session);
    const QByteArray before = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", session);
    // The opener holds its own copy of the display name, so it does not depend on this function's
    // variables when it is called.
    const QFuture<FrozenScreens> freeze = ScreenCapture::freezeAllDisplays([display] { return X11Session::open(display); });
    QVERIFY(awaitFuture(freeze));
    // Put back once the future has finished and not sooner, as the opener could still be running
    // with the changed value.
    qputenv("XDG_SESSION_TYPE", before);
    try {
        freeze.result();
        QFAIL("captured without an X server");
    } catch (const X11Error& error) {
        QTEST(QString::fromUtf8(error.what()), "message");
    }
}

// Starts a private X server, captures from it once, then kills it and checks the messages of the
// next two captures.
void X11CaptureTest::serverGoesAway()
{
    QTemporaryFile displayFile;
    QVERIFY(displayFile.open());
    QProcess server;
    // With -displayfd the server picks a free display number itself and writes it to descriptor 3,
    // which the shell points at the temporary file. exec replaces the shell with Xvfb, so
    // server.kill() hits the server and not a shell around it.
    server.start(QStringLiteral("sh"), {"-c", QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 320x200x24 "
                                                             "3>%1 2>/dev/null").arg(displayFile.fileName())});
    QTRY_VERIFY_WITH_TIMEOUT(displayFile.size() > 0, 5000);
    // The file holds the number and a line break: "7" and a newline become ":7".
    const QByteArray display = ':' + displayFile.readAll().trimmed();
    const SessionOpener open = [display] { return X11Session::open(display); };

    // Has to succeed first: it proves that the server works and leaves the connection that the
    // next capture finds broken.
    QCOMPARE(resultOf(ScreenCapture::captureDisplayUnderMouse(open)).image.size(), QSize(320, 200));
    server.kill();
    // The server must be gone before the next capture, or that one might still get an answer.
    server.waitForFinished();

    // The kept connection is found broken, and the next one cannot be made.
    for (const QString& message : {QStringLiteral("Se perdió la conexión con el servidor X."),
                                   QStringLiteral("No hay conexión con el servidor X (DISPLAY=«%1»).")
                                       .arg(QString::fromLatin1(display))}) {
        const QFuture<CaptureResult> capture = ScreenCapture::captureDisplayUnderMouse(open);
        QVERIFY(awaitFuture(capture));
        try {
            capture.result();
            QFAIL("captured without a server");
        } catch (const X11Error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
}

QTEST_MAIN(X11CaptureTest)
#include "X11CaptureTest.moc"
