// Capture when Qt scales the right display by 2: images keep every native pixel, and frames and
// the pointer meet in Qt's logical coordinates.
#include "CaptureFixture.h"
#include "capture/ScreenCapture.h"

#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <QtTest>

#include <memory>

// Captures two X11 displays, the right one scaled by 2 in Qt, and compares image sizes, scales,
// colours and window frames with what native coordinates predict. The scale is set before the
// application exists; initTestCase() then checks that it took effect and opens one solid-coloured
// window on the right display for the tests to share. Images are measured in native pixels, while
// screen geometry, candidate frames and QCursor::pos() are in Qt's logical units, so the tests
// meet at the conversion between the two.
class X11ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void freezeKeepsNativePixels();
    void frameMeetsThePointer();
    void displayUnderMouseHasItsScale();
    void windowHasItsDisplaysScale();

private:
    void movePointer(QPoint native);
    QRect client() const { return m_windows->windows[0].client; }
    WindowCandidate candidate();

    std::unique_ptr<SolidWindows> m_windows;
};

void X11ScaleTest::initTestCase()
{
    // A failure in this slot ends the run before the tests, which index the second screen as the
    // scaled one and dereference m_windows.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::screens()[1]->devicePixelRatio(), 2.0);
    m_windows = std::make_unique<SolidWindows>(
        QList<SolidWindow>{{QStringLiteral("Escalada"), QColor(0x20, 0x90, 0x90), 0, QRect(2300, 400, 320, 240)}});
    QVERIFY(m_windows->ready());
}

void X11ScaleTest::movePointer(QPoint native)
{
    // xdotool takes native X11 coordinates, whereas QCursor::setPos() would take Qt's logical
    // ones.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {"mousemove", QString::number(native.x()), QString::number(native.y())}),
             0);
}

WindowCandidate X11ScaleTest::candidate()
{
    const QList<WindowCandidate> mine = candidatesOf(resultOf(ScreenCapture::freezeAllDisplays()), m_windows->pid());
    // With an empty list value(0) gives a default-built candidate, where plain indexing would be
    // out of range.
    return mine.value(0);
}

void X11ScaleTest::freezeKeepsNativePixels()
{
    const FrozenScreens frozen = resultOf(ScreenCapture::freezeAllDisplays());

    QCOMPARE(frozen.displays.size(), 2);
    QCOMPARE(frozen.displays[0].pixelScale, 1.0);
    QCOMPARE(frozen.displays[1].pixelScale, 2.0);
    QCOMPARE(frozen.displays[1].screen->geometry().size(), QSize(640, 512));
    QCOMPARE(frozen.displays[1].image.size(), QSize(1280, 1024));
    // The image starts at its display's own corner, so the left display's 1920 pixels come off: a
    // client at x 2300 is looked for at 380.
    QCOMPARE(mismatches(frozen.displays[1].image, client().translated(-1920, 0), m_windows->windows[0].colour), 0);
}

void X11ScaleTest::frameMeetsThePointer()
{
    const WindowCandidate found = candidate();
    QCOMPARE(found.window.id, m_windows->windows[0].id);

    // Qt's own reading of the pointer falls inside the frame near its corners, not beyond them.
    movePointer(client().topLeft() + QPoint(2, 2));
    QVERIFY(found.frame.contains(QCursor::pos()));
    movePointer(client().bottomRight() - QPoint(2, 2));
    QVERIFY(found.frame.contains(QCursor::pos()));
    movePointer(client().bottomRight() + QPoint(30, 30));
    QVERIFY(!found.frame.contains(QCursor::pos()));
    // Half the native size, less than half a pixel off.
    QVERIFY(qAbs(found.frame.width() - found.window.frame.width() / 2.0) < 0.5);
}

void X11ScaleTest::displayUnderMouseHasItsScale()
{
    movePointer(QPoint(3000, 900));

    const CaptureResult result = resultOf(ScreenCapture::captureDisplayUnderMouse());

    QCOMPARE(result.pixelScale, 2.0);
    QCOMPARE(result.image.size(), QSize(1280, 1024));
}

void X11ScaleTest::windowHasItsDisplaysScale()
{
    const WindowCandidate found = candidate();

    const CaptureResult result = resultOf(ScreenCapture::capture(found.window));

    QCOMPARE(result.pixelScale, 2.0);
    QCOMPARE(result.image.size(), found.window.frame.size());
}

int main(int argc, char** argv)
{
    // Qt reads this while the application object starts up, so setting it later would leave the
    // right display unscaled.
    qputenv("QT_SCREEN_SCALE_FACTORS", "right=2");
    QApplication app(argc, argv);
    X11ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "X11ScaleTest.moc"
