/*
 * Drives real thumbnail controllers and panels on two offscreen screens and checks where they
 * rest, when they close and what copying, saving and dragging hand over. init() gives the tests
 * the same start: the save folder set but absent, nothing revealed, the mouse out of the way.
 * Controllers that are shown live on the heap and delete themselves once closed, which the tests
 * follow through QPointer; those used just for dragging live on the stack. Time limits are tested
 * with ManualClock and fireCheck() instead of real waiting.
 */
#include "../PrivateHome.h"
#include "../capture/OverlayFixture.h"
#include "../capture/ToastText.h"
#include "FakeFileViewer.h"
#include "services/Exporter.h"
#include "services/Settings.h"
#include "shell/thumbnail/ThumbAction.h"
#include "shell/thumbnail/ThumbnailController.h"
#include "shell/thumbnail/ThumbnailGeometry.h"
#include "shell/thumbnail/ThumbnailPanel.h"
#include "shell/thumbnail/ThumbnailView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

// A global, so its folders are there before main() creates the application and before
// initTestCase() puts the runtime folder inside it.
const PrivateHome privateHome;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The defaults give 300x200 pixels at scale 2. The title matters too: saveWritesAFileFirst() looks
// for "Prueba" in the file name.
CaptureResult shot(QSize size = {300, 200}, qreal scale = 2)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x3A, 0x86, 0xFF));
    return {image, scale, QStringLiteral("Prueba")};
}

// A clock the test turns by hand.
struct ManualClock {
    // An hour past the epoch, so that it differs from a default-constructed time_point.
    Clock::time_point now = Clock::time_point() + 1h;
    ThumbnailController::Clock function()
    {
        // The lambda keeps a pointer to this object, so the ManualClock must not move or go away
        // while a controller can still ask it for the time.
        return [this] { return now; };
    }
};

void fireCheck(ThumbnailController &controller)
{
    // Finds the controller's timer by its object name and fires it at once, so a check happens
    // exactly when the test wants it. A failed QVERIFY here returns from this helper alone; the
    // calling test goes on to its own checks.
    QTimer *timer = controller.findChild<QTimer *>(QStringLiteral("tick"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 500);
    // timeout is a private signal of QTimer and cannot be emitted from outside; invoking it by
    // name gets round that.
    QMetaObject::invokeMethod(timer, "timeout");
}

QStringList filesIn(const QString &folder)
{
    // A folder that does not exist gives an empty list, which is what the tests find in the save
    // folder before anything has been saved.
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

class ThumbnailTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void imageBox_data();
    void imageBox();
    void restingPlaceInTopDownCoordinates();
    void placedOnTheScreenUnderTheMouse_data();
    void placedOnTheScreenUnderTheMouse();
    void closesByItself_data();
    void closesByItself();
    void closingRunsOnCloseOnce();
    void animatedCloseFinishesLater();
    void closeButtonAndClickClose();
    void copyCopiesTheCaptureAsTaken();
    void saveRevealsTheSavedFile();
    void saveWritesAFileFirst();
    void saveOfAMovedFileWritesItAgain();
    void saveFailureSaysSoAndCloses();
    void dragCarriesTheSavedFile();
    void dragWritesOneTemporaryFileThatLastsUntilQuit();
    void dragWithoutTemporaryFolderIsEmpty();

private:
    QString m_captures;
    // Shared by the tests and written to by the controllers, so init() must empty its list or a
    // test would see what an earlier one revealed.
    FakeFileViewer m_viewer;
};

void ThumbnailTest::initTestCase()
{
    QDir(privateHome.path()).mkpath("runtime");
    // The XDG base directory specification asks that a runtime folder be accessible to its owner
    // alone. The folder must exist and have these permissions before the variable points to it.
    QFile::setPermissions(privateHome.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateHome.filePath("runtime")));
    m_captures = privateHome.filePath("Capturas");
}

void ThumbnailTest::init()
{
    // Set again before each test because saveFailureSaysSoAndCloses() points it at an impossible
    // folder.
    Settings::shared().setSaveFolder(m_captures);
    QDir(m_captures).removeRecursively();
    m_viewer.revealed.clear();
    // On the left screen and far from the panel's place in the bottom right corner, so the mouse
    // does not count as hovering unless a test moves it.
    QCursor::setPos(10, 10);
}

void ThumbnailTest::imageBox_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QSize>("panel");

    // The image is scaled to fit 240 x 150, then raised to at least 120 wide and 60 high; the
    // panel adds 32 each way. For 1200x900 the factor is min(240/1200, 150/900) = 1/6, giving 200
    // x 150 and a panel of 232 x 182. For 2400x100 it is 1/10, giving 240 x 10, and the height is
    // raised to 60.
    QTest::newRow("4:3") << QSize(1200, 900) << QSizeF(200, 150) << QSize(232, 182);
    QTest::newRow("very wide keeps 60 high") << QSize(2400, 100) << QSizeF(240, 60) << QSize(272, 92);
    QTest::newRow("very tall keeps 120 wide") << QSize(100, 2000) << QSizeF(120, 150) << QSize(152, 182);
    QTest::newRow("small grows to the limit") << QSize(60, 30) << QSizeF(240, 120) << QSize(272, 152);
    // The width is 214.29, and with the 32 added 246.29, which rounds up to 247 so that the box is
    // not cut off.
    QTest::newRow("fractional side rounds up") << QSize(1000, 700) << QSizeF(150 * 1000 / 700.0, 150)
                                               << QSize(247, 182);
    // An empty side has no ratio to keep, and dividing by it must be avoided: the full 240 x 150
    // is used.
    QTest::newRow("no width") << QSize(0, 500) << QSizeF(240, 150) << QSize(272, 182);
    QTest::newRow("no height") << QSize(500, 0) << QSizeF(240, 150) << QSize(272, 182);
}

void ThumbnailTest::imageBox()
{
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, box);
    QFETCH(QSize, panel);
    QCOMPARE(ThumbnailGeometry::imageBox(pixels), box);
    QCOMPARE(ThumbnailGeometry::panelSize(ThumbnailGeometry::imageBox(pixels)), panel);
}

void ThumbnailTest::restingPlaceInTopDownCoordinates()
{
    // A 900-high screen whose free area ends 25 above its bottom (a bar there): the panel rests
    // 8 in from the right and from that edge, and starts 0.6 of its width further right.
    const QRect resting = ThumbnailGeometry::restingFrame(QRect(0, 0, 1440, 875), QSize(232, 182));
    // x = 1440 - 232 - 8 = 1200 and y = 875 - 182 - 8 = 685. The slide starts 0.6 * 232 = 139.2
    // further right, so at 1339 in whole pixels, on the same height.
    QCOMPARE(resting, QRect(1200, 685, 232, 182));
    QCOMPARE(ThumbnailGeometry::slideStart(resting), QPoint(1339, 685));
}

void ThumbnailTest::placedOnTheScreenUnderTheMouse_data()
{
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("resting");

    // 300x200 pixels: a box of 225 x 150, a panel of 257 x 182.
    QTest::newRow("left screen") << QPoint(100, 100) << QPoint(640 - 257 - 8, 480 - 182 - 8);
    QTest::newRow("right screen") << QPoint(700, 50) << QPoint(1040 - 257 - 8, 320 - 182 - 8);
    // The left screen covers columns 0 to 639, so x = 640 already belongs to the right one, which
    // ends at 1040 and is 320 high. The expected place is (775, 130); on the left screen it would
    // be (375, 290).
    QTest::newRow("right screen's first column") << QPoint(640, 0) << QPoint(1040 - 257 - 8, 320 - 182 - 8);
}

void ThumbnailTest::placedOnTheScreenUnderTheMouse()
{
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, resting);
    QCursor::setPos(mouse);
    auto *controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    controller->show();
    ThumbnailPanel *panel = controller->panel();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->size(), QSize(257, 182));
    // Right after show() the panel is still on its way: right of its place but already at its
    // final height. It slides sideways, and the position is then polled until it arrives.
    QVERIFY(panel->x() > resting.x());
    QCOMPARE(panel->y(), resting.y());
    QTRY_COMPARE(panel->pos(), resting);
    // Closes without animation, so that the panel does not stay on screen into the next test.
    controller->close(false);
}

void ThumbnailTest::closesByItself_data()
{
    QTest::addColumn<QList<int>>("hoveredAtSeconds");
    QTest::addColumn<int>("openUntil");   // the last whole second at which a check keeps it
    QTest::addColumn<int>("closedAt");

    // Without hovering the panel lasts 8 s. A hover replaces that limit with 4 s from the moment
    // it was seen, which can also shorten it: seen at 2, the limit is 6 and not 8. At the limit
    // itself the panel is still open; the next whole second closes it.
    QTest::newRow("never hovered") << QList<int>{} << 8 << 9;
    QTest::newRow("hovered early leaves 4 s from then") << QList<int>{2} << 6 << 7;
    QTest::newRow("hovered at 7") << QList<int>{7} << 11 << 12;
    // Each hover comes before the limit set by the previous one: 6 gives 10, 9 gives 13, 12 gives
    // 16 and 15 gives 19, so the check at 20 closes it.
    QTest::newRow("hovered long") << QList<int>{6, 9, 12, 15} << 19 << 20;
}

void ThumbnailTest::closesByItself()
{
    QFETCH(QList<int>, hoveredAtSeconds);
    QFETCH(int, openUntil);
    QFETCH(int, closedAt);

    ManualClock clock;
    const Clock::time_point shown = clock.now;
    auto *controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    // Must come before show(), so that the opening time is taken from the manual clock as well;
    // otherwise the seconds below would be measured from an unrelated instant.
    controller->setClock(clock.function());
    controller->show();
    ThumbnailPanel *panel = controller->panel();
    // Waits for the slide to end, since the hover point is taken from the panel's geometry. Real
    // ticks may fire meanwhile, but the clock stands still and they cannot use up any of the time.
    QTRY_COMPARE(panel->pos(), ThumbnailGeometry::restingFrame(panel->screen()->availableGeometry(), panel->size())
                                   .topLeft());
    const QPoint inside = panel->geometry().topLeft() + QPoint(2, 2);   // the transparent margin counts

    for (int second = 1; second <= closedAt; ++second) {
        // Clock and mouse must both be set before the check, which reads them. Nothing in this
        // loop runs the event loop, so no real tick comes between the steps.
        clock.now = shown + std::chrono::seconds(second);
        QCursor::setPos(hoveredAtSeconds.contains(second) ? inside : QPoint(10, 10));
        fireCheck(*controller);
        // closedAt is one second after openUntil in the rows, so this covers the whole loop but
        // its last round, whose result is checked below.
        if (second <= openUntil)
            QVERIFY2(controller->panel(), qPrintable(QStringLiteral("closed at %1 s").arg(second)));
    }
    QVERIFY(!controller->panel());
}

void ThumbnailTest::closingRunsOnCloseOnce()
{
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    int closes = 0;
    controller->onClose = [&] { ++closes; };
    controller->show();
    QPointer<ThumbnailPanel> panel = controller->panel();
    // Without animation the panel is hidden and onClose has run by the time close() returns; the
    // objects themselves are deleted later.
    controller->close(false);
    QCOMPARE(closes, 1);
    QVERIFY(!panel->isVisible());
    QTimer *timer = controller->findChild<QTimer *>(QStringLiteral("tick"));
    QVERIFY(!timer || !timer->isActive());
    // The controller still exists here, as its deletion waits for the event loop. Further calls,
    // animated or not, must not report again.
    controller->close(false);
    controller->close(true);
    QCOMPARE(closes, 1);
    // QTRY_VERIFY runs the event loop, which lets the pending deletion happen; the panel must go
    // with its controller.
    QTRY_VERIFY(!controller);
    QVERIFY(!panel);
}

void ThumbnailTest::animatedCloseFinishesLater()
{
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    int closes = 0;
    controller->onClose = [&] { ++closes; };
    controller->show();
    controller->close(true);
    QCOMPARE(closes, 0);
    // panel() is already null while the fade is running, so a null panel does not mean that
    // onClose has been called.
    QVERIFY(!controller->panel());
    controller->close(false);
    // Still fading out: the second close neither cuts it short nor reports twice.
    QCOMPARE(closes, 0);
    QTRY_COMPARE(closes, 1);
    QTRY_VERIFY(!controller);
}

void ThumbnailTest::closeButtonAndClickClose()
{
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    int closes = 0;
    controller->onClose = [&] { ++closes; };
    controller->show();
    ThumbnailView *view = controller->panel()->view();
    QCOMPARE(view->closeButton()->toolTip(), QStringLiteral("Cerrar"));
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    QVERIFY(!controller->panel());
    // Polled because the close may be animated, in which case onClose comes after the click has
    // returned.
    QTRY_COMPARE(closes, 1);

    // A click on the image annotates: without a running application that only closes.
    QPointer second = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    second->onClose = [&] { ++closes; };
    second->show();
    ThumbnailView *secondView = second->panel()->view();
    QTest::mouseClick(secondView, Qt::LeftButton, {}, secondView->imageFrame().center().toPoint() + QPoint(0, -30));
    // Compared without waiting: this way of closing must have reported by the time the click
    // returns. The count goes on from the first controller, hence 2.
    QCOMPARE(closes, 2);
    // A click on the margin is no click on the image.
    QPointer third = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    third->show();
    // The panel is 32 larger than its image box each way, and (3, 3) falls in that border.
    QTest::mouseClick(third->panel()->view(), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(third->panel());
    third->close(false);
}

void ThumbnailTest::copyCopiesTheCaptureAsTaken()
{
    // Emptied first, so that an image left by something else cannot make the test pass.
    QGuiApplication::clipboard()->clear();
    const CaptureResult capture = shot({90, 60}, 2);
    QPointer controller = new ThumbnailController(Settings::shared(), capture, std::nullopt, m_viewer);
    controller->show();
    ThumbnailView *view = controller->panel()->view();
    QCOMPARE(view->actions().size(), 3);
    QCOMPARE(view->actions().at(1)->toolTip(), QStringLiteral("Copiar"));
    QTest::mouseClick(view->actions().at(1), Qt::LeftButton);

    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasFormat("image/png"));
    // Compared byte for byte with the export of the original pixels at scale 2, so a copy of the
    // scaled thumbnail or one with another resolution would fail.
    QCOMPARE(copied->data("image/png"), *Exporter::pngData(capture.image, 2));
    QCOMPARE(toastText(), QStringLiteral("Copiado al portapapeles"));
    QVERIFY(!controller->panel());
    QTRY_VERIFY(!controller);
}

void ThumbnailTest::saveRevealsTheSavedFile()
{
    const std::optional<QString> saved = Exporter::quickSave(m_captures, shot().image, 2, QStringLiteral("Prueba"));
    QVERIFY(saved);
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), saved, m_viewer);
    controller->show();
    // The third button depends on the saved path given to the constructor: with a path it is
    // "Mostrar" and reveals that file, without one it is "Guardar" and writes a file first.
    ThumbAction *third = controller->panel()->view()->actions().at(2);
    QCOMPARE(third->toolTip(), QStringLiteral("Mostrar"));
    QCOMPARE(third->symbol(), QStringLiteral("folder"));
    QTest::mouseClick(third, Qt::LeftButton);
    QCOMPARE(m_viewer.revealed, QStringList{*saved});
    // Still one file: revealing must not save a second copy.
    QCOMPARE(filesIn(m_captures).size(), 1);
    QVERIFY(!controller->panel());
}

void ThumbnailTest::saveWritesAFileFirst()
{
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    controller->show();
    ThumbAction *third = controller->panel()->view()->actions().at(2);
    QCOMPARE(third->toolTip(), QStringLiteral("Guardar"));
    QCOMPARE(third->symbol(), QStringLiteral("square.and.arrow.down"));
    QTest::mouseClick(third, Qt::LeftButton);
    const QStringList files = filesIn(m_captures);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().contains(QStringLiteral("Prueba")));
    QCOMPARE(m_viewer.revealed, QStringList{QDir(m_captures).filePath(files.first())});
    // The full 300x200 pixels, not the 225 x 150 box in which the thumbnail shows them.
    QCOMPARE(QImage(m_viewer.revealed.first()).size(), QSize(300, 200));
    QVERIFY(!controller->panel());
}

void ThumbnailTest::saveOfAMovedFileWritesItAgain()
{
    const std::optional<QString> saved = Exporter::quickSave(m_captures, shot().image, 2, QStringLiteral("Prueba"));
    // The controller gets a path whose file has gone, so save() cannot rely on having a path; it
    // must check that the file is there. The test leaves open whether the new file gets the old
    // name.
    QVERIFY(saved && QFile::remove(*saved));
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), saved, m_viewer);
    controller->show();
    controller->save();
    QCOMPARE(m_viewer.revealed.size(), 1);
    QVERIFY(QFileInfo(m_viewer.revealed.first()).isFile());
}

void ThumbnailTest::saveFailureSaysSoAndCloses()
{
    QFile blocker(privateHome.filePath("archivo"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The save folder would lie inside a regular file, so it cannot be created. Unlike removed
    // permissions, this also fails for root.
    Settings::shared().setSaveFolder(privateHome.filePath("archivo/Capturas"));
    QPointer controller = new ThumbnailController(Settings::shared(), shot(), std::nullopt, m_viewer);
    controller->show();
    controller->save();
    QVERIFY(toastText().startsWith(QStringLiteral("No se pudo guardar: ")));
    // Something must follow the prefix: the toast has to give the reason.
    QVERIFY(toastText().size() > QStringLiteral("No se pudo guardar: ").size());
    QVERIFY(m_viewer.revealed.isEmpty());
    QVERIFY(!controller->panel());
}

void ThumbnailTest::dragCarriesTheSavedFile()
{
    const std::optional<QString> saved = Exporter::quickSave(m_captures, shot().image, 2, QStringLiteral("Prueba"));
    QVERIFY(saved);
    // Never shown or closed, so it does not delete itself and may live on the stack.
    ThumbnailController controller(Settings::shared(), shot(), saved, m_viewer);
    // The caller owns the data returned; in a real drag QDrag would take it over.
    const std::unique_ptr<QMimeData> data(controller.dragProvider());
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(*saved)});
    QFile file(*saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The image data is the content of the saved file itself, not a new encoding of the capture.
    QCOMPARE(data->data("image/png"), file.readAll());
}

void ThumbnailTest::dragWritesOneTemporaryFileThatLastsUntilQuit()
{
    QString path;
    {
        ThumbnailController controller(Settings::shared(), shot(), std::nullopt, m_viewer);
        const std::unique_ptr<QMimeData> first(controller.dragProvider());
        QCOMPARE(first->urls().size(), 1);
        path = first->urls().first().toLocalFile();
        QVERIFY(path.startsWith(privateHome.filePath("runtime/Vantrope/")));
        QCOMPARE(QImage::fromData(first->data("image/png")).size(), QSize(300, 200));
        const std::unique_ptr<QMimeData> second(controller.dragProvider());
        // A second drag offers the same path and adds no file, and neither drag puts anything in
        // the user's save folder.
        QCOMPARE(second->urls().first().toLocalFile(), path);
        QCOMPARE(filesIn(privateHome.filePath("runtime/Vantrope")).size(), 1);
        QVERIFY(filesIn(m_captures).isEmpty());
    }
    // The program it was dropped on may read it long after the thumbnail has gone; it goes
    // when this program quits.
    QVERIFY(QFile::exists(path));
    // quit() has no effect before exec() is running, so it is queued to be the first thing the
    // loop does. Leaving the loop is what removes the file.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(!QFile::exists(path));
}

void ThumbnailTest::dragWithoutTemporaryFolderIsEmpty()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir blocked;
    // A regular file takes the name of the folder that the drag file goes into, so that folder
    // cannot be created.
    QFile blocker(blocked.filePath("Vantrope"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(blocked.path()));
    ThumbnailController controller(Settings::shared(), shot(), std::nullopt, m_viewer);
    const std::unique_ptr<QMimeData> data(controller.dragProvider());
    // Restored before the check, because a failing QVERIFY leaves the function and later tests
    // would inherit the blocked folder.
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(data->formats().isEmpty());
}

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform and screens when it is
    // constructed. QTEST_MAIN would leave no room for this call.
    useTwoOffscreenDisplays();
    QApplication app(argc, argv);
    ThumbnailTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ThumbnailTest.moc"
