/*
 * Drives a CaptureFlow from trigger to result on the fakes of CaptureFlowFixture. Each test gets a
 * new fixture from init(), starts the flow with perform() or hands it a shot with deliver(), and
 * reads the outcome from the toast, the clipboard, the save folder and what the fakes recorded.
 * Where a capture waits for the user, the test calls finish() on the overlay with a ready-made
 * outcome. Settings, clipboard and cursor outlive a test, so init() puts them back to known values
 * first.
 */
#include "../PrivateHome.h"
#include "../capture/OverlayFixture.h"
#include "../capture/ToastText.h"
#include "CaptureFlowFixture.h"
#include "services/Settings.h"
#include "shell/thumbnail/ThumbAction.h"
#include "shell/thumbnail/ThumbnailPanel.h"
#include "shell/thumbnail/ThumbnailView.h"

#include <QClipboard>
#include <QMimeData>
#include <QThreadPool>
#include <QtTest>

const PrivateHome privateHome;

namespace {

CaptureResult shot(QSize size = {120, 80})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2B, 0xD6, 0x7B));
    return {image, 1, QStringLiteral("Prueba")};
}

// The third action of the thumbnail on screen ("Guardar" or "Mostrar"), "none" without one.
QString thumbnailState(const CaptureFlow& flow)
{
    ThumbnailController* thumbnail = flow.thumbnail();
    if (!thumbnail || !thumbnail->panel())
        return QStringLiteral("none");
    // The index ties this helper to the order of the view's actions, and at() needs at least three
    // of them. An action inserted before the third changes what delivery() compares.
    return thumbnail->panel()->view()->actions().at(2)->toolTip();
}

bool clipboardHasImage()
{
    // Asks for the PNG format itself, because delivery() compares those bytes with the saved file.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QStringLiteral("image/png"));
}

// Runs what was posted, then waits until the pool threads that open sessions are idle.
void settlePool()
{
    // Events go first because they may start pool work; waiting first could find the pool idle too
    // soon. Whatever the pool threads post back during the wait is not run here.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
}

// The colour of the toast's leading dot.
QColor toastDot()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* toast = qobject_cast<HUDView*>(widget); toast && toast->isVisible()) {
            const QImage image = toast->grab().toImage();
            // The centre is in the widget's logical coordinates, while the grabbed image is in
            // device pixels, hence the multiplication below. For a toast 40 high at a ratio of 2,
            // (42, 20) becomes pixel (84, 40).
            const QPointF centre(16 + 18 + 8, toast->height() / 2.0);
            return image.pixelColor((centre * image.devicePixelRatio()).toPoint());
        }
    // An invalid colour, whose rgb() is black, so a missing toast cannot match the colour that
    // outcomes() expects.
    return {};
}

} // namespace

class CaptureFlowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void delivery_data();
    void delivery();
    void failedCopyIsTold();
    void outcomes_data();
    void outcomes();
    void windowOutcomeNamesTheShot_data();
    void windowOutcomeNamesTheShot();
    void fullScreenIsDelivered();
    void freezeErrorIsReportedAndKeepsThePreviousWindow();
    void oneCaptureAtATime();
    void refusedPermissionStartsNothing();
    void nextCaptureClosesTheThumbnail();

private:
    void setUp(AfterCapture after, bool autoCopy, bool autoSave, bool saveFails = false);
    // A folder that does not exist gives an empty list, so a test that saved nothing counts 0
    // files.
    QStringList captures() const { return QDir(m_captures).entryList(QDir::Files); }

    QString m_captures;
    std::unique_ptr<CaptureFlowFixture> m_fixture;
};

void CaptureFlowTest::initTestCase()
{
    m_captures = privateHome.filePath("Capturas");
    // An ordinary file that setUp() uses as if it were a folder. "archivo/Capturas" can then not
    // be created, so saving fails without relying on file permissions, which would not stop a root
    // user.
    QFile blocker(privateHome.filePath("archivo"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

void CaptureFlowTest::init()
{
    QDir(m_captures).removeRecursively();
    // A test that still finds "antes" at its end knows that nothing was copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    // Inside the left display, so a full-screen capture takes that one unless the test moves the
    // cursor.
    QCursor::setPos(100, 100);
    setUp(AfterCapture::editor, false, false);
    m_fixture = std::make_unique<CaptureFlowFixture>(Settings::shared());
}

void CaptureFlowTest::cleanup()
{
    if (ThumbnailController* thumbnail = m_fixture->flow->thumbnail())
        thumbnail->close(false);
    m_fixture.reset();
    removeToasts();
    // Destroys now what was released with deleteLater(), so no leftover object reaches the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Tests call this again after init() has built the flow, so their expectations hold only if the
// flow reads the settings when it captures or delivers. Sound is switched off here; a test that
// checks it switches it on after this call.
void CaptureFlowTest::setUp(AfterCapture after, bool autoCopy, bool autoSave, bool saveFails)
{
    Settings& settings = Settings::shared();
    settings.setAfterCapture(after);
    settings.setAutoCopy(autoCopy);
    settings.setAutoSave(autoSave);
    settings.setPlaySound(false);
    settings.setSaveFolder(saveFails ? privateHome.filePath("archivo/Capturas") : m_captures);
}

void CaptureFlowTest::delivery_data()
{
    QTest::addColumn<AfterCapture>("after");
    QTest::addColumn<bool>("autoCopy");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QString>("toast");   // how the toast on screen begins; empty: none
    QTest::addColumn<bool>("copied");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("thumbnail");
    QTest::addColumn<int>("editors");
    QTest::addColumn<bool>("reactivated");

    const QString none = QStringLiteral("none");
    const QString saveFailed = QStringLiteral("No se pudo guardar: ");
    const auto editor = AfterCapture::editor;
    const auto thumbnail = AfterCapture::thumbnail;
    const auto copyOnly = AfterCapture::copyOnly;
    // In the editor rows the previous window is not activated again. In every other row it is,
    // even when saving failed or the shot was neither copied nor saved.
    QTest::newRow("editor") << editor << true << false << false << "" << true << 0 << none << 1 << false;
    QTest::newRow("editor, saved") << editor << true << true << false << "" << true << 1 << none << 1 << false;
    QTest::newRow("editor, save fails") << editor << false << true << true << saveFailed << false << 0 << none << 1
                                        << false;
    QTest::newRow("thumbnail") << thumbnail << true << false << false << "" << true << 0 << "Guardar" << 0 << true;
    QTest::newRow("thumbnail, saved") << thumbnail << false << true << false << "" << false << 1 << "Mostrar" << 0
                                      << true;
    // A failed save leaves the rest of the delivery intact: the copy is made, the thumbnail
    // appears, and its action stays "Guardar" because no file exists to show.
    QTest::newRow("thumbnail, save fails") << thumbnail << true << true << true << saveFailed << true << 0
                                           << "Guardar" << 0 << true;
    QTest::newRow("copy only") << copyOnly << true << false << false << "Captura copiada" << true << 0 << none << 0
                               << true;
    QTest::newRow("copy only, saved") << copyOnly << true << true << false << "Captura copiada" << true << 1 << none
                                      << 0 << true;
    QTest::newRow("save only") << copyOnly << false << true << false << "Captura guardada" << false << 1 << none << 0
                               << true;
    // The failure takes the place of "Captura copiada", although the clipboard does hold the
    // image.
    QTest::newRow("copy only, save fails") << copyOnly << true << true << true << saveFailed << true << 0 << none
                                           << 0 << true;
    QTest::newRow("save only, save fails") << copyOnly << false << true << true << saveFailed << false << 0 << none
                                           << 0 << true;
    QTest::newRow("neither copy nor save") << copyOnly << false << false << false << "" << false << 0 << none << 0
                                           << true;
}

void CaptureFlowTest::delivery()
{
    QFETCH(AfterCapture, after);
    QFETCH(bool, autoCopy);
    QFETCH(bool, autoSave);
    QFETCH(bool, saveFails);
    QFETCH(QString, toast);
    QFETCH(bool, copied);
    QFETCH(int, files);
    QFETCH(QString, thumbnail);
    QFETCH(int, editors);
    QFETCH(bool, reactivated);

    setUp(after, autoCopy, autoSave, saveFails);
    CaptureFlow& flow = *m_fixture->flow;
    flow.perform(CaptureAction::fullScreen);
    // perform() only starts the capture, since the session is opened on a pool thread. The checks
    // below do not retry, so the delivery has to be complete by the time isCapturing() turns
    // false.
    QTRY_VERIFY(!flow.isCapturing());

    // Emptiness is compared separately because the prefix check below accepts anything when no
    // toast is expected. A prefix is enough there, as a failed save adds its reason after the
    // colon.
    QCOMPARE(toastText().isEmpty(), toast.isEmpty());
    QVERIFY2(toast.isEmpty() || toastText().startsWith(toast), qPrintable(toastText()));
    QCOMPARE(clipboardHasImage(), copied);
    QCOMPARE(captures().size(), files);
    // With both results present, clipboard and file have to hold the same bytes, not just the same
    // picture.
    if (copied && files == 1) {
        QFile saved(QDir(m_captures).filePath(captures().first()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), saved.readAll());
    }
    QCOMPARE(thumbnailState(flow), thumbnail);
    QCOMPARE(m_fixture->editors.size(), editors);
    QCOMPARE(m_fixture->windows.activated, reactivated ? QList<quint32>{77} : QList<quint32>{});
    // The remembered window is forgotten after the delivery, also in the editor rows, where it was
    // not activated.
    QCOMPARE(flow.previousWindow(), std::nullopt);
    QVERIFY(m_fixture->sound.played.isEmpty());
}

void CaptureFlowTest::failedCopyIsTold()
{
    setUp(AfterCapture::copyOnly, true, false);
    Settings::shared().setPlaySound(true);
    // An empty result makes the copy fail: the toast says so and the earlier clipboard text
    // survives, yet the sound is played all the same. deliver() is called directly, so there is no
    // capture to wait for.
    m_fixture->flow->deliver(CaptureResult{});
    QCOMPARE(toastText(), QStringLiteral("No se pudo copiar la imagen"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
    QCOMPARE(m_fixture->sound.played, QList<QByteArray>{"screen-capture"});
}

void CaptureFlowTest::outcomes_data()
{
    QTest::addColumn<CaptureAction>("action");
    QTest::addColumn<OverlayOutcome>("outcome");
    QTest::addColumn<std::optional<QString>>("recognized");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("clipboard");

    const OverlayOutcome region = OverlayOutcome::text(shot());
    const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
    // Empty lines are not counted but stay in the copied text. "Hola\n\nmundo" has three lines,
    // one of them empty, which gives "2 líneas" and the unchanged string on the clipboard.
    QTest::newRow("two lines with a gap") << CaptureAction::text << region << text("Hola\n\nmundo")
                                          << "2 líneas de texto copiadas" << "Hola\n\nmundo";
    QTest::newRow("three lines") << CaptureAction::text << region << text("a\nb\nc") << "3 líneas de texto copiadas"
                                 << "a\nb\nc";
    QTest::newRow("one line") << CaptureAction::text << region << text("Hola") << "Texto copiado" << "Hola";
    QTest::newRow("empty text") << CaptureAction::text << region << text("") << "No se encontró texto" << "antes";
    QTest::newRow("recognition failed") << CaptureAction::text << region << std::optional<QString>()
                                        << "No se encontró texto" << "antes";
    QTest::newRow("colour") << CaptureAction::color << OverlayOutcome::color(QStringLiteral("#3A86FF"))
                            << std::optional<QString>() << "Color #3A86FF copiado" << "#3A86FF";
    QTest::newRow("cancelled") << CaptureAction::area << OverlayOutcome::cancelled() << std::optional<QString>()
                               << "" << "antes";
}

void CaptureFlowTest::outcomes()
{
    QFETCH(CaptureAction, action);
    QFETCH(OverlayOutcome, outcome);
    QFETCH(std::optional<QString>, recognized);
    QFETCH(QString, toast);
    QFETCH(QString, clipboard);

    m_fixture->recognized = recognized;
    CaptureFlow& flow = *m_fixture->flow;
    flow.perform(action);
    QVERIFY(flow.isCapturing());
    // The engine loads while the user selects the text.
    QCOMPARE(m_fixture->preparedRecognitions, action == CaptureAction::text ? 1 : 0);
    QTRY_VERIFY(flow.overlay());
    // Dereferenced without a check, so a row's action has to be one that opens an overlay.
    QCOMPARE(flow.overlay()->mode(), *overlayMode(action));
    flow.overlay()->finish(outcome);

    // finish() ends the capture before it returns. No events have run since, so text from the fake
    // recogniser, which answers from a zero timer, is still on its way; that is why the toast
    // below is waited for.
    QVERIFY(!flow.overlay());
    QVERIFY(!flow.isCapturing());
    // The focus goes back before the text is read and before the colour is copied.
    QCOMPARE(m_fixture->windows.activated, QList<quint32>{77});
    QTRY_COMPARE(toastText(), toast);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    if (outcome.kind == OverlayOutcome::Kind::color)
        QCOMPARE(toastDot().rgb(), QColor(0x3A, 0x86, 0xFF).rgb());
    QVERIFY(m_fixture->editors.isEmpty());
}

void CaptureFlowTest::windowOutcomeNamesTheShot_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("titled") << QStringLiteral("Firefox — Página «ñ»");
    QTest::newRow("without a title") << QString();
}

void CaptureFlowTest::windowOutcomeNamesTheShot()
{
    QFETCH(QString, title);
    CaptureFlow& flow = *m_fixture->flow;
    flow.perform(CaptureAction::window);
    QTRY_VERIFY(flow.overlay());
    const WindowInfo window{5, 5, QRect(10, 20, 300, 200), QStringLiteral("Página «ñ»"), QStringLiteral("Firefox"),
                            1234};
    flow.overlay()->finish(OverlayOutcome::window(window, title));
    QTRY_COMPARE(m_fixture->editors.size(), 1);
    const CaptureResult& delivered = m_fixture->editors.first();
    QCOMPARE(delivered.image.size(), QSize(300, 200));
    // The name holds a value even when the window has no title: an empty string, unlike the
    // full-screen shot, whose name has no value at all.
    QCOMPARE(delivered.suggestedName, std::optional<QString>(title));
    QVERIFY(!flow.isCapturing());
    QVERIFY(m_fixture->windows.activated.isEmpty());
}

void CaptureFlowTest::fullScreenIsDelivered()
{
    setUp(AfterCapture::editor, true, false);
    Settings::shared().setPlaySound(true);
    // Past the 640 pixels of the left display, so the right one is captured.
    QCursor::setPos(700, 100);
    m_fixture->flow->perform(CaptureAction::fullScreen);
    QTRY_COMPARE(m_fixture->editors.size(), 1);
    // The right display: 800 x 640 pixels at scale 2, no name.
    QCOMPARE(m_fixture->editors.first().image.size(), QSize(800, 640));
    QCOMPARE(m_fixture->editors.first().pixelScale, 2.0);
    QCOMPARE(m_fixture->editors.first().suggestedName, std::nullopt);
    QCOMPARE(m_fixture->sound.played, QList<QByteArray>{"screen-capture"});
    QVERIFY(clipboardHasImage());
}

void CaptureFlowTest::freezeErrorIsReportedAndKeepsThePreviousWindow()
{
    // Makes the session factory throw on its pool thread. The flow has to turn that into a toast
    // and an ended capture.
    m_fixture->serverGone = true;
    CaptureFlow& flow = *m_fixture->flow;
    flow.perform(CaptureAction::area);
    QTRY_VERIFY(!flow.isCapturing());
    QCOMPARE(toastText(), QStringLiteral("No se pudo capturar: No hay conexión con el servidor X."));
    QVERIFY(!flow.overlay());
    QCOMPARE(flow.previousWindow(), std::optional<quint32>(77));
    QVERIFY(m_fixture->windows.activated.isEmpty());

    // The next trigger starts afresh.
    m_fixture->serverGone = false;
    // A different number, so a window left over from the failed capture cannot pass for the new
    // one.
    m_fixture->windows.frontmost = 78;
    flow.perform(CaptureAction::area);
    QTRY_VERIFY(flow.overlay());
    QCOMPARE(flow.previousWindow(), std::optional<quint32>(78));
    flow.overlay()->finish(OverlayOutcome::cancelled());
    QCOMPARE(m_fixture->windows.activated, QList<quint32>{78});
}

void CaptureFlowTest::oneCaptureAtATime()
{
    CaptureFlow& flow = *m_fixture->flow;
    // Two triggers before the screens are frozen, then one while the overlay is up.
    flow.perform(CaptureAction::area);
    // Dropped, not queued: the overlay that comes up is still in area mode, and only one session
    // is opened.
    flow.perform(CaptureAction::color);
    QTRY_VERIFY(flow.overlay());
    CaptureOverlayController* overlay = flow.overlay();
    flow.perform(CaptureAction::fullScreen);
    // A session would be opened on a pool thread: once the pool is idle, any would have been.
    settlePool();
    QCOMPARE(m_fixture->sessions.load(), 1);
    QCOMPARE(flow.overlay(), overlay);
    QCOMPARE(overlay->mode(), OverlayMode::area);
    QCOMPARE(overlay->windows().size(), 2);
    overlay->finish(OverlayOutcome::cancelled());
    // Accepted without any waiting, because finish() has already ended the capture. It opens the
    // second session.
    flow.perform(CaptureAction::fullScreen);
    QTRY_COMPARE(m_fixture->editors.size(), 1);
    QCOMPARE(m_fixture->sessions.load(), 2);
}

void CaptureFlowTest::refusedPermissionStartsNothing()
{
    m_fixture->permission.granted = false;
    m_fixture->permission.grantsOnRequest = true;
    CaptureFlow& flow = *m_fixture->flow;
    flow.perform(CaptureAction::area);
    // Granted by the request, but the capture waits for the next trigger.
    QCOMPARE(m_fixture->permission.requests, 1);
    QVERIFY(!flow.isCapturing());
    settlePool();
    QCOMPARE(m_fixture->sessions.load(), 0);
    // No window is left remembered either, although the fake reported 77 in front.
    QCOMPARE(flow.previousWindow(), std::nullopt);
}

void CaptureFlowTest::nextCaptureClosesTheThumbnail()
{
    setUp(AfterCapture::thumbnail, false, false);
    CaptureFlow& flow = *m_fixture->flow;
    flow.deliver(shot());
    // The flow lets go of the controller at once, but the object may live until the event loop
    // runs. The QPointer turns null when it is really gone, hence the retry on it below.
    QPointer<ThumbnailController> first = flow.thumbnail();
    QVERIFY(first && first->panel());
    flow.perform(CaptureAction::area);
    QVERIFY(!flow.thumbnail());
    QTRY_VERIFY(!first);
    QTRY_VERIFY(flow.overlay());
    flow.overlay()->finish(OverlayOutcome::image(shot({300, 200})));
    QVERIFY(flow.thumbnail());
    QCOMPARE(flow.thumbnail()->shot().image.size(), QSize(300, 200));
}

int main(int argc, char** argv)
{
    // Has to come before the QApplication constructor, which loads the platform and its screens.
    useTwoOffscreenDisplays();
    QApplication app(argc, argv);
    CaptureFlowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CaptureFlowTest.moc"
