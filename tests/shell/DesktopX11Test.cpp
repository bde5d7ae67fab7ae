/*
 * Checks window activation and the thumbnail panel against a real X server and window manager.
 * xdotool and xprop, started as separate processes, activate windows, move the pointer and read
 * window state, so the results do not rest on Qt's view alone. initTestCase() opens a window of
 * another program and one of this process, which the activation tests share. What the window
 * manager does arrives later, so most checks poll with QTRY macros while the event loop runs.
 */
#include "../PrivateHome.h"
#include "../capture/CaptureFixture.h"
#include "FakeFileViewer.h"
#include "platform/x11/X11WindowActivation.h"
#include "services/Settings.h"
#include "shell/thumbnail/ThumbnailController.h"
#include "shell/thumbnail/ThumbnailPanel.h"
#include "shell/thumbnail/ThumbnailView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QtTest>

const PrivateHome privateHome;

namespace {

// Runs a tool and returns its trimmed output. It blocks for up to five seconds with the event loop
// stopped, so it suits only tools that need no answer from this process. A tool that cannot start
// gives an empty string.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

quint32 activeWindow()
{
    // Output that is not a number becomes 0, which is no window's id, so a failed call cannot
    // match a real window.
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
}

void activate(quint32 window)
{
    // With --sync the tool returns only once the window is active, within the time limit of run().
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

// Whether the thumbnail's slide-in has ended: its animation deletes itself when it stops.
bool slidIn(const QWidget *panel)
{
    return panel->findChildren<QAbstractAnimation *>().isEmpty();
}

QString windowProperty(quint32 window, const QString &name)
{
    // xprop prints the name, the type and then the value, so callers compare the end of the line.
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name});
}

} // namespace

// The window manager's active window, read and asked for, and the thumbnail beside the user's
// window, on the X server with openbox and a window of another program.
class DesktopX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_other.reset(); }
    void activeWindowOfAnotherProgram();
    void ownWindowIsNoOtherWindow();
    void activationBringsTheWindowBack();
    void thumbnailTakesNoFocusAndShowsOnEveryDesktop();
    void dragHandsTheFileToAnotherWindow();

private:
    std::unique_ptr<SolidWindows> m_other;
    quint32 m_otherWindow = 0;
    std::unique_ptr<QWidget> m_own;
};

void DesktopX11Test::initTestCase()
{
    m_other = std::make_unique<SolidWindows>(
        QList<SolidWindow>{{QStringLiteral("Otra aplicación"), QColor(0x2B, 0xD6, 0x7B), 0, QRect(200, 200, 400, 300)}});
    // A failure here makes QtTest skip the test functions, none of which could work without the
    // other window.
    QVERIFY(m_other->ready());
    m_otherWindow = m_other->windows.first().id;
    m_own = std::make_unique<QWidget>();
    m_own->setWindowTitle(QStringLiteral("Propia"));
    // The other window spans x from 200 to 600, so starting at 700 keeps the two apart.
    m_own->setGeometry(700, 200, 300, 200);
    m_own->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_own.get()));
}

void DesktopX11Test::activeWindowOfAnotherProgram()
{
    activate(m_otherWindow);
    QTRY_COMPARE(X11WindowActivation::instance().frontmostOtherWindow(), std::optional<quint32>(m_otherWindow));
}

void DesktopX11Test::ownWindowIsNoOtherWindow()
{
    activate(quint32(m_own->winId()));
    QTRY_VERIFY(m_own->isActiveWindow());
    // No retry is needed, as the wait above has already seen the activation. The answer must be
    // empty, not the window that was active before.
    QCOMPARE(X11WindowActivation::instance().frontmostOtherWindow(), std::nullopt);
}

void DesktopX11Test::activationBringsTheWindowBack()
{
    // Our own window is made active first, so the change seen below must come from activate().
    activate(quint32(m_own->winId()));
    QTRY_VERIFY(m_own->isActiveWindow());
    X11WindowActivation::instance().activate(m_otherWindow);
    QTRY_COMPARE(activeWindow(), m_otherWindow);
    // A window that has gone is no error.
    X11WindowActivation::instance().activate(0x7ffffff0);
    // There is no change to wait for, so this leaves time for a late X error or a wrong change of
    // focus to show up.
    QTest::qWait(100);
    QCOMPARE(activeWindow(), m_otherWindow);
}

void DesktopX11Test::thumbnailTakesNoFocusAndShowsOnEveryDesktop()
{
    activate(m_otherWindow);
    QTRY_COMPARE(activeWindow(), m_otherWindow);
    FakeFileViewer viewer;
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    // Nothing here owns the controller: it deletes itself after close(), as the drag test confirms
    // with a QPointer.
    auto *thumbnail = new ThumbnailController(Settings::shared(), {image, 1, std::nullopt}, std::nullopt, viewer);
    thumbnail->show();
    ThumbnailPanel *panel = thumbnail->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    // On every desktop: openbox keeps the desktop "all" (it has no sticky state of its own).
    // Set once openbox has managed the window, which is when it would have given it the focus.
    QTRY_VERIFY(windowProperty(quint32(panel->winId()), QStringLiteral("_NET_WM_DESKTOP")).endsWith(QStringLiteral("4294967295")));
    // Focus is checked only after the slide-in, so that focus taken during the animation is caught
    // as well.
    QTRY_VERIFY(slidIn(panel));
    QCOMPARE(activeWindow(), m_otherWindow);
    QVERIFY(!panel->isActiveWindow());
    thumbnail->close(false);
}

void DesktopX11Test::dragHandsTheFileToAnotherWindow()
{
    // A window that takes drops of files, as a file manager or a chat program would.
    struct DropTarget : QWidget {
        QList<QUrl> urls;
        QByteArray png;
        DropTarget() { setAcceptDrops(true); }
        // Without accepting the enter event, a widget is sent neither the moves nor the drop.
        void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
        void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
        void dropEvent(QDropEvent *event) override
        {
            // The mime data belongs to the drag and may be gone after this handler, so both forms
            // are copied out here.
            urls = event->mimeData()->urls();
            png = event->mimeData()->data(QStringLiteral("image/png"));
            event->acceptProposedAction();
        }
    } target;
    target.setWindowTitle(QStringLiteral("Destino"));
    target.setGeometry(200, 600, 400, 300);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));

    FakeFileViewer viewer;
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    // The QPointer turns null when the controller is deleted, which the end of the test waits for.
    QPointer thumbnail = new ThumbnailController(Settings::shared(), {image, 1, QStringLiteral("Arrastrada")}, std::nullopt, viewer);
    thumbnail->show();
    ThumbnailPanel *panel = thumbnail->panel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QTRY_VERIFY(slidIn(panel));
    // Starts 30 pixels above the middle of the image, in screen coordinates as xdotool expects.
    const QPoint from = panel->mapToGlobal(panel->view()->imageFrame().center().toPoint() + QPoint(0, -30));
    const QPoint to = target.mapToGlobal(QPoint(200, 150));
    // Started without waiting, unlike run(): the drag is carried out by this process's event loop,
    // which has to keep turning while xdotool moves the pointer.
    auto *drag = new QProcess(this);
    // After the press, a short move of 20 pixels each way takes the pointer past the distance at
    // which Qt starts a drag. The pointer then goes to a spot 10 pixels beside the goal and on to
    // the goal, so the target sees movement before the release. The pauses let both sides handle
    // each step.
    drag->start(QStringLiteral("xdotool"),
                {"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown", "1",
                 "mousemove", QString::number(from.x() - 20), QString::number(from.y() - 20), "sleep", "0.2",
                 "mousemove", QString::number(to.x() + 10), QString::number(to.y()), "sleep", "0.2", "mousemove",
                 QString::number(to.x()), QString::number(to.y()), "sleep", "0.3", "mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(target.urls.size(), 1, 10000);
    const QString file = target.urls.first().toLocalFile();
    QVERIFY(QFileInfo(file).isFile());
    // The title given to the controller has to appear in the name of the dragged file.
    QVERIFY(QFileInfo(file).fileName().contains(QStringLiteral("Arrastrada")));
    // The drag offers the picture itself besides the file, at its full size of 400 x 300.
    QCOMPARE(QImage::fromData(target.png).size(), QSize(400, 300));
    // The thumbnail stays after a drag; its file outlives it, for a drop target that reads the
    // file only later (a mail client when it sends).
    QVERIFY(thumbnail && thumbnail->panel());
    drag->waitForFinished();
    thumbnail->close(false);
    // The deletion happens after close() returns, so it is waited for; only then does the last
    // check prove that the file outlives the controller.
    QTRY_VERIFY(!thumbnail);
    QVERIFY(QFileInfo(file).isFile());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared after the application, so the widget it still holds is destroyed while the
    // QApplication exists.
    DesktopX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopX11Test.moc"
