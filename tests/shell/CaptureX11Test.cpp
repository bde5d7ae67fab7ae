/*
 * Runs the real application object against a live X server and window manager, with xdotool as the
 * user's hands and xclip and xprop as outside observers. One AppDelegate and two helper windows
 * serve all tests; init() empties the save folder and gives the green window the focus, and
 * cleanup() closes what a test opened. Input is sent by background processes, so results are
 * waited for with timeouts. Commands whose answer is needed go through run(), which keeps our
 * event loop alive so that other programs can get replies from us.
 */
#include "../PrivateHome.h"
#include "../capture/CaptureFixture.h"
#include "../capture/ToastText.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/Motion.h"
#include "services/Settings.h"
#include "shell/AppDelegate.h"
#include "capture/OverlayWindow.h"
#include "platform/x11/SegmentPool.h"
#include "shell/CaptureFlow.h"
#include "capture/HiddenWindows.h"
#include "shell/preferences/PreferencesWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QProcess>
#include <QScreen>
#include <QThreadPool>
#include <QtTest>

// A static object, constructed before main() and so before initTestCase() touches
// Settings::shared().
const PrivateHome privateHome;

namespace {

// The helper window is filled with this colour, and most pixel checks look for it. The colour
// tests spell it out as "#2BD67B", so both have to change together.
const QColor green(0x2B, 0xD6, 0x7B);
const QString firstLine = QStringLiteral("Hola desde Vantrope");
const QString secondLine = QStringLiteral("Capturas con texto");

// Runs a command while our event loop keeps going (we may be the clipboard's owner), and gives
// its output.
QString run(const QString &program, const QStringList &arguments)
{
    // A command that does not start gives an empty string. One still running after ten seconds
    // gives what it has written so far, and the QProcess destructor then ends it.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    QDeadlineTimer deadline(10000);
    // A blocking waitForFinished() would hang with xclip: it asks the clipboard's owner for the
    // data, and when that is us, the request is answered only while events are processed.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// xdotool in the background: the overlay must keep running meanwhile.
void xdotool(const QStringList &arguments)
{
    // The process belongs to the application and deletes itself when it finishes, since the caller
    // does not wait for it. Two calls are two processes with no fixed order between them, so steps
    // that must follow each other go into one call.
    auto *process = new QProcess(qApp);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QStringLiteral("xdotool"), arguments);
    // Returns from this helper only: a failure is recorded, but the calling test goes on to its
    // next line.
    QVERIFY(process->waitForStarted());
}

QStringList point(const QPoint &p)
{
    return {QString::number(p.x()), QString::number(p.y())};
}

QString xdotoolOutput(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments).trimmed();
}

// The workspace the window manager has the window on, counted from 0.
int workspaceOf(const QWidget *window)
{
    // No answer also reads as 0, the first workspace, so the tests move a window to workspace 1
    // and compare with that.
    return xdotoolOutput({QStringLiteral("get_desktop_for_window"), QString::number(window->winId())}).toInt();
}

// The windows among `windows`, bottom to top as the window manager stacks them.
QList<quint32> stacking(const QList<quint32> &windows)
{
    const QString line = run(QStringLiteral("xprop"), {"-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
    QList<quint32> order;
    // xprop prints the list after a "#", as in "# 0x1400003, 0x2600007". Base 16 accepts the 0x
    // prefix, and an entry that cannot be read becomes 0, which is not among the wanted windows.
    for (const QString &id : line.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        if (const quint32 window = id.trimmed().toUInt(nullptr, 16); windows.contains(window))
            order.append(window);
    return order;
}

quint32 activeWindow()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toUInt();
}

void activate(quint32 window)
{
    // With --sync, xdotool returns only once the window is active; without it, a following step
    // could still find the old focus.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

// The helper window with two lines of text, stopped when it goes out of scope.
class TextWindow {
public:
    TextWindow(const QRect &frame)
    {
        // Only starts the program. The position and size are a request, so the tests aim at
        // `client`, which ready() fills in.
        m_process.start(QStringLiteral(TEXT_WINDOW_PATH), {QString::number(frame.x()), QString::number(frame.y()),
                                                           QString::number(frame.width()),
                                                           QString::number(frame.height()), firstLine, secondLine});
    }
    ~TextWindow()
    {
        m_process.kill();
        // Waits for the end, so the QProcess is not destroyed while its program still runs.
        m_process.waitForFinished();
    }
    bool ready()
    {
        // Has to succeed before `client` is used. The helper's first line must have at least five
        // fields separated by spaces: the first is skipped, and the next four are x, y, width and
        // height.
        if (!m_process.waitForReadyRead(5000))
            return false;
        const QStringList fields = QString::fromUtf8(m_process.readLine()).split(u' ');
        client = QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt());
        return true;
    }
    QRect client;

private:
    QProcess m_process;
};

} // namespace

// The whole capture as a user does it, on the X server with openbox and two monitors: the hot
// keys of the default preset pressed through XTEST, the overlay driven with the pointer, and
// what comes out (editor, file, clipboard as another program reads it, toast, focus).
class CaptureX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void areaHotKeyOpensAnEditorOfTheDraggedArea();
    void fullScreenCopyOnlyWritesTheScreen();
    void fullScreenEditorHoldsPixelsOfItsOwn();
    void windowCaptureOfAnotherProgram();
    void textCaptureCopiesTheLines();
    void colourCaptureCopiesTheHex();
    void trayIconStaysDockedThroughCaptures();
    void ourWindowsKeepTheirPlaceThroughCapture();
    void openDialogStaysOpenThroughCapture();
    void windowOnAnotherWorkspaceStaysThere();
    void nothingOfOursOnScreenHidesNothing();
    void captureWhilePreparing();

private:
    void setUp(AfterCapture after, bool autoCopy, bool autoSave);
    // Presses the hot key and returns the overlay once all its windows are on screen, or null
    // after a timeout, so callers check the result before using it.
    CaptureOverlayController *overlayAfter(const QString &keys);

    QString m_captures;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<SolidWindows> m_other;
    std::unique_ptr<TextWindow> m_text;
    // A copy of the helper's entry, taken after ready() has succeeded. Its id and client area are
    // what the tests activate, point at and compare with.
    SolidWindow m_window;
};

void CaptureX11Test::initTestCase()
{
    m_captures = privateHome.filePath("Capturas");
    // These settings come before the launch below, which registers the hot keys. The preset fixes
    // the ctrl+shift combinations that the tests press.
    Motion::setEnabled(false);
    Settings::shared().setShortcutPreset(ShortcutPreset::controlShift);
    Settings::shared().setHasLaunchedBefore(true);

    m_other = std::make_unique<SolidWindows>(
        QList<SolidWindow>{{QStringLiteral("Otra aplicación"), green, 0, QRect(300, 300, 400, 300)}});
    QVERIFY(m_other->ready());
    m_window = m_other->windows.first();
    m_text = std::make_unique<TextWindow>(QRect(900, 300, 520, 160));
    QVERIFY(m_text->ready());

    m_delegate = std::make_unique<AppDelegate>(Settings::shared(), QStringList{QStringLiteral("vantrope")});
    m_delegate->applicationDidFinishLaunching();
    // Without all the hot keys, later tests would only run into timeouts; stopping here names the
    // cause.
    QVERIFY2(m_delegate->failedShortcuts().isEmpty(), "another program holds a capture hot key");
}

void CaptureX11Test::cleanupTestCase()
{
    // The application goes first and its helper windows after it. Left to the destructors, the
    // members would go in the reverse order of their declaration, the delegate last.
    m_delegate.reset();
    m_text.reset();
    m_other.reset();
}

void CaptureX11Test::init()
{
    QDir(m_captures).removeRecursively();
    activate(m_window.id);
    // Each test starts with the other program in front, which is what the later focus checks
    // compare with.
    QTRY_COMPARE(activeWindow(), m_window.id);
}

void CaptureX11Test::cleanup()
{
    for (EditorWindowController *editor : m_delegate->editors())
        editor->window()->close();
    // The tests wait for exactly one editor, so one left over from the previous test would satisfy
    // them too early.
    QTRY_VERIFY(m_delegate->editors().isEmpty());
    if (PreferencesWindow *preferences = m_delegate->preferencesWindow())
        preferences->close();
    QTRY_VERIFY(!m_delegate->captureFlow().isCapturing());
}

void CaptureX11Test::setUp(AfterCapture after, bool autoCopy, bool autoSave)
{
    Settings &settings = Settings::shared();
    settings.setAfterCapture(after);
    settings.setAutoCopy(autoCopy);
    settings.setAutoSave(autoSave);
    settings.setSaveFolder(m_captures);
}

CaptureOverlayController *CaptureX11Test::overlayAfter(const QString &keys)
{
    xdotool({QStringLiteral("key"), keys});
    CaptureFlow &flow = m_delegate->captureFlow();
    // The key press arrives through the X server at some later moment, and the overlay comes up
    // after the screens are frozen, so both are waited for while events run.
    if (!QTest::qWaitFor([&] { return flow.overlay() && !flow.overlay()->windows().isEmpty(); }, 10000))
        return nullptr;
    for (OverlayWindow *panel : flow.overlay()->windows())
        if (!QTest::qWaitForWindowExposed(panel))
            return nullptr;
    return flow.overlay();
}

void CaptureX11Test::areaHotKeyOpensAnEditorOfTheDraggedArea()
{
    setUp(AfterCapture::editor, false, false);
    CaptureOverlayController *overlay = overlayAfter(QStringLiteral("ctrl+shift+1"));
    QVERIFY(overlay);
    QCOMPARE(overlay->mode(), OverlayMode::area);
    // The other window was asked for at (300, 300) with 400x300, so a drag from (320, 320) to
    // (470, 400) stays inside it. The move in between makes it a real drag, and the pauses keep
    // the steps apart. The result is 150x80 pixels, green at its middle (75, 40).
    const QPoint from(320, 320);
    xdotool(QStringList{"mousemove"} + point(from) + QStringList{"sleep", "0.1", "mousedown", "1", "mousemove"}
            + point(from + QPoint(60, 40)) + QStringList{"sleep", "0.1", "mousemove"} + point(from + QPoint(150, 80))
            + QStringList{"sleep", "0.1", "mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->editors().size(), 1, 10000);

    EditorWindowController *editor = m_delegate->editors().first();
    const QImage image = editor->model()->doc().image;
    QCOMPARE(image.size(), QSize(150, 80));
    QCOMPARE(image.pixelColor(75, 40).rgb(), green.rgb());
    // Waited for, because the window manager decides on the activation after the editor exists.
    QTRY_VERIFY(editor->window()->isActiveWindow());
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
}

void CaptureX11Test::fullScreenCopyOnlyWritesTheScreen()
{
    setUp(AfterCapture::copyOnly, true, true);
    // (50, 900) is away from both helper windows. The pointer also picks the display: the saved
    // image is compared with the primary screen below.
    xdotool({"mousemove", "50", "900", "sleep", "0.1", "key", "ctrl+shift+3"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Captura copiada"), 10000);

    const QStringList files = QDir(m_captures).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage saved(QDir(m_captures).filePath(files.first()));
    QCOMPARE(saved.size(), QGuiApplication::primaryScreen()->geometry().size());
    QCOMPARE(saved.pixelColor(m_window.client.center()).rgb(), green.rgb());
    // Our own toast is not in it, and the other program has the focus again.
    QCOMPARE(activeWindow(), m_window.id);
    // xclip asks the clipboard's owner, our own process, for the formats on offer. That shows the
    // image reaches other programs and not only our own QClipboard.
    QVERIFY(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "TARGETS", "-o"}).contains("image/png"));
}

// The capture's shared memory goes back for the next capture while the editor stays open.
void CaptureX11Test::fullScreenEditorHoldsPixelsOfItsOwn()
{
    setUp(AfterCapture::editor, false, false);
    xdotool({"mousemove", "50", "900", "sleep", "0.1", "key", "ctrl+shift+3"});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->editors().size(), 1, 10000);

    // The copy shares its pixels with the editor's image, and constBits() does not detach it. The
    // address checked below is therefore the one the editor uses; bits() could have made a
    // separate copy first.
    const QImage image = m_delegate->editors().first()->model()->doc().image;
    QVERIFY(!SegmentPool::isTaken(image.constBits()));
    QCOMPARE(image.size(), QGuiApplication::primaryScreen()->geometry().size());
    QCOMPARE(image.pixelColor(m_window.client.center()).rgb(), green.rgb());
}

void CaptureX11Test::windowCaptureOfAnotherProgram()
{
    setUp(AfterCapture::editor, false, false);
    CaptureOverlayController *overlay = overlayAfter(QStringLiteral("ctrl+shift+2"));
    QVERIFY(overlay);
    // The pause lets the overlay notice the window under the pointer before the click takes it.
    xdotool(QStringList{"mousemove"} + point(m_window.client.center()) + QStringList{"sleep", "0.2", "click", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->editors().size(), 1, 10000);

    const EditorModel *model = m_delegate->editors().first()->model();
    const QImage image = model->doc().image;
    // The window with its decorations.
    QVERIFY(image.width() >= m_window.client.width() && image.height() >= m_window.client.height());
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).rgb(), green.rgb());
    QVERIFY(model->suggestedName() && model->suggestedName()->contains(QStringLiteral("Otra aplicación")));
}

void CaptureX11Test::textCaptureCopiesTheLines()
{
    setUp(AfterCapture::editor, false, false);
    CaptureOverlayController *overlay = overlayAfter(QStringLiteral("ctrl+shift+4"));
    QVERIFY(overlay);
    QCOMPARE(overlay->mode(), OverlayMode::text);
    // Four pixels in from each edge, so the selection keeps clear of the window's border.
    const QRect area = m_text->client.adjusted(4, 4, -4, -4);
    xdotool(QStringList{"mousemove"} + point(area.topLeft()) + QStringList{"sleep", "0.1", "mousedown", "1", "mousemove"}
            + point(area.center()) + QStringList{"sleep", "0.1", "mousemove"} + point(area.bottomRight())
            + QStringList{"sleep", "0.1", "mouseup", "1"});
    // A longer limit than in the other tests, as the text is recognised for real here. The
    // delivery setting is the editor, yet no editor opens: text goes to the clipboard only.
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("2 líneas de texto copiadas"), 15000);
    // Compared exactly, since run() does not trim: two lines joined by one line break and none at
    // the end.
    QCOMPARE(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}), firstLine + u'\n' + secondLine);
    QVERIFY(m_delegate->editors().isEmpty());
    QCOMPARE(activeWindow(), m_window.id);
}

void CaptureX11Test::colourCaptureCopiesTheHex()
{
    CaptureOverlayController *overlay = overlayAfter(QStringLiteral("ctrl+shift+5"));
    QVERIFY(overlay);
    QCOMPARE(overlay->mode(), OverlayMode::color);
    xdotool(QStringList{"mousemove"} + point(m_window.client.center()) + QStringList{"sleep", "0.2", "click", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Color #2BD67B copiado"), 10000);
    QCOMPARE(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}), QStringLiteral("#2BD67B"));
    QCOMPARE(activeWindow(), m_window.id);
}

// Area cancelled, full screen and colour: the icon keeps its place in the tray host, and a
// click on it still opens the status menu.
void CaptureX11Test::trayIconStaysDockedThroughCaptures()
{
    setUp(AfterCapture::copyOnly, true, false);
    QSystemTrayIcon *icon = m_delegate->statusItem();
    // The geometry stays empty until a tray host has taken the icon in, so the reference position
    // is read only after that.
    QTRY_VERIFY(!icon->geometry().isEmpty());
    const QRect docked = icon->geometry();

    CaptureOverlayController *overlay = overlayAfter(QStringLiteral("ctrl+shift+1"));
    QVERIFY(overlay);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // A cancelled capture shows no toast to wait for, so its end is read from the flow itself.
    QTRY_VERIFY(!m_delegate->captureFlow().isCapturing());

    // An earlier toast with the same words would satisfy the next wait before the capture has
    // happened.
    clearToasts();
    xdotool({"mousemove", "50", "900", "sleep", "0.1", "key", "ctrl+shift+3"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Captura copiada"), 10000);

    // Asked for again, because the earlier pointer belonged to an overlay that is gone.
    overlay = overlayAfter(QStringLiteral("ctrl+shift+5"));
    QVERIFY(overlay);
    xdotool(QStringList{"mousemove"} + point(m_window.client.center()) + QStringList{"sleep", "0.2", "click", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Color #2BD67B copiado"), 10000);

    QTRY_COMPARE(icon->geometry(), docked);
    xdotool(QStringList{"mousemove"} + point(docked.center()) + QStringList{"sleep", "0.1", "click", "1"});
    QTRY_VERIFY(m_delegate->statusMenu()->isVisible());
    m_delegate->statusMenu()->close();
}

// An editor under the other program's window and the preferences window over it, in front: after
// a full-screen capture, which shows neither, each is where it was, stacked as before, and the
// preferences window still has the focus.
void CaptureX11Test::ourWindowsKeepTheirPlaceThroughCapture()
{
    setUp(AfterCapture::copyOnly, true, true);
    m_delegate->openEditor({QImage(QSize(320, 200), QImage::Format_RGB32), 1, QStringLiteral("debajo")});
    QWidget *editor = m_delegate->editors().first()->window();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    // Raises the other program over the editor. The preferences window shown next comes on top,
    // which gives the order compared at the end.
    activate(m_window.id);
    m_delegate->showPreferences();
    QWidget *preferences = m_delegate->preferencesWindow();
    QVERIFY(QTest::qWaitForWindowActive(preferences));
    preferences->move(m_window.client.topLeft() - QPoint(40, 40));
    // The preferences window has to cover the point checked for green in the saved image. Only
    // then does a green pixel prove that it was hidden during the capture.
    QTRY_VERIFY(preferences->geometry().contains(m_window.client.center()));
    const QList<quint32> windows{quint32(editor->winId()), m_window.id, quint32(preferences->winId())};
    const QList<quint32> before = stacking(windows);
    QCOMPARE(before.last(), quint32(preferences->winId()));
    // The frames include the window manager's decorations, so a window that comes back shifted by
    // its title bar is noticed too.
    const QRect editorFrame = editor->frameGeometry();
    const QRect preferencesFrame = preferences->frameGeometry();

    clearToasts();
    xdotool({"mousemove", "50", "900", "sleep", "0.1", "key", "ctrl+shift+3"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Captura copiada"), 10000);

    const QStringList files = QDir(m_captures).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage saved(QDir(m_captures).filePath(files.first()));
    QCOMPARE(saved.pixelColor(m_window.client.center()).rgb(), green.rgb());
    QCOMPARE(stacking(windows), before);
    QCOMPARE(activeWindow(), quint32(preferences->winId()));
    QVERIFY(preferences->isActiveWindow());
    QCOMPARE(editor->frameGeometry(), editorFrame);
    QCOMPARE(preferences->frameGeometry(), preferencesFrame);
}

// A modal file dialog of ours, with a name typed in, through a full-screen capture: it is still
// open with that name, keeps the focus, and exports when the user confirms it.
void CaptureX11Test::openDialogStaysOpenThroughCapture()
{
    setUp(AfterCapture::copyOnly, true, false);
    m_delegate->showPreferences();
    QVERIFY(QTest::qWaitForWindowActive(m_delegate->preferencesWindow()));
    QAction *exportSettings = m_delegate->preferencesWindow()->findChild<QAction *>(QStringLiteral("export"));
    QVERIFY(exportSettings);
    const QString target = privateHome.filePath(QStringLiteral("exportada.json"));
    clearToasts();

    // The dialog runs its own event loop: the user's steps come from a timer inside it, each
    // returning at once, so a loop told to end does end.
    enum class Step { typeAndCapture, confirm, done } step = Step::typeAndCapture;
    // The line edit goes away with its dialog, and the QPointer is then null instead of dangling.
    QPointer<QLineEdit> name;
    QString typedAfterCapture;
    QTimer user;
    user.setInterval(20);
    connect(&user, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The active dialog is required so that the capture starts with the dialog holding the
        // focus. While it or its line edit is not there yet, the next tick 20 ms later tries
        // again.
        if (step == Step::typeAndCapture && dialog && dialog->isActiveWindow()) {
            name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            name->setText(target);
            xdotool({"mousemove", "50", "900", "sleep", "0.1", "key", "ctrl+shift+3"});
            step = Step::confirm;
        } else if (step == Step::confirm && toastText() == QStringLiteral("Captura copiada")) {
            // Read before Return is sent, because confirming closes the dialog. Ticks that come
            // after the last step do nothing.
            typedAfterCapture = name ? name->text() : QString();
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            step = Step::done;
        }
    });
    user.start();
    // Does not return until the dialog has closed; the timer above does its work meanwhile.
    exportSettings->trigger();
    user.stop();

    QCOMPARE(step, Step::done);
    QCOMPARE(typedAfterCapture, target);
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(toastText(), QStringLiteral("Configuración exportada"));
}

// An editor on the second workspace while the user is on the first: a capture leaves it there.
void CaptureX11Test::windowOnAnotherWorkspaceStaysThere()
{
    setUp(AfterCapture::copyOnly, true, false);
    m_delegate->openEditor({QImage(QSize(320, 200), QImage::Format_RGB32), 1, QStringLiteral("lejos")});
    QWidget *editor = m_delegate->editors().first()->window();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const QRect frame = editor->frameGeometry();
    // Workspaces count from 0, so "1" is the second. The end of the command does not mean the
    // window has moved: both the workspace and the lost exposure are waited for below.
    run(QStringLiteral("xdotool"), {"set_desktop_for_window", QString::number(editor->winId()), "1"});
    QTRY_COMPARE(workspaceOf(editor), 1);
    QTRY_VERIFY(!editor->windowHandle()->isExposed());

    clearToasts();
    xdotool({"mousemove", "50", "900", "sleep", "0.1", "key", "ctrl+shift+3"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Captura copiada"), 10000);
    QCOMPARE(workspaceOf(editor), 1);
    // The user was not taken to the editor's workspace either.
    QCOMPARE(xdotoolOutput({QStringLiteral("get_desktop")}), QStringLiteral("0"));
    QCOMPARE(editor->frameGeometry(), frame);
}

// With only the tray icon and a window on another workspace, a capture hides nothing, so it does
// not wait for the screen to redraw; a window on screen is hidden.
void CaptureX11Test::nothingOfOursOnScreenHidesNothing()
{
    QTRY_VERIFY(!m_delegate->statusItem()->geometry().isEmpty());
    // A toast is a window of ours as well and would count as something to hide.
    clearToasts();
    QVERIFY(HiddenWindows().isEmpty());

    m_delegate->openEditor({QImage(QSize(320, 200), QImage::Format_RGB32), 1, QStringLiteral("lejos")});
    QWidget *editor = m_delegate->editors().first()->window();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    HiddenWindows onScreen;
    QVERIFY(!onScreen.isEmpty());
    // The editor has to be on screen again before it is sent to the other workspace. The last
    // check is then about its place there and not about an earlier hiding.
    onScreen.showAgain();

    run(QStringLiteral("xdotool"), {"set_desktop_for_window", QString::number(editor->winId()), "1"});
    QTRY_VERIFY(!editor->windowHandle()->isExposed());
    QVERIFY(HiddenWindows().isEmpty());
}

// What the launch readies for the first capture shows nothing, and a capture pressed while it
// is under way works as any other.
void CaptureX11Test::captureWhilePreparing()
{
    setUp(AfterCapture::copyOnly, false, true);
    clearToasts();
    QVERIFY(HiddenWindows().isEmpty());

    m_delegate->captureFlow().prepare();
    // Unlike in the other tests there is no pause before the key, so that it arrives while the
    // preparation is still going on.
    xdotool({"mousemove", "50", "900", "key", "ctrl+shift+3"});
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Captura guardada"), 10000);
    const QStringList files = QDir(m_captures).entryList({QStringLiteral("*.png")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage saved(QDir(m_captures).filePath(files.first()));
    QCOMPARE(saved.pixelColor(m_window.client.center()).rgb(), green.rgb());

    clearToasts();
    m_delegate->captureFlow().prepare();
    // Waits for the pool's part of the preparation; after it, none of our windows may be on
    // screen.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(HiddenWindows().isEmpty());
}

int main(int argc, char **argv)
{
    // Uses the platform of the environment, which must be an X server with a window manager. The
    // application object has to exist before the test creates its windows.
    QApplication app(argc, argv);
    CaptureX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "CaptureX11Test.moc"
