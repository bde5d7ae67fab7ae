/*
 * Starts the built program as two real processes and watches them from outside, through the
 * session bus and the X server's window list. The first is given a huge image and must own the bus
 * name before the second starts with a small one. The second must then exit cleanly while the
 * first keeps running, keeps the name and shows an editor.
 */
#include "../HostileImages.h"
#include "../PrivateHome.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

const PrivateHome privateHome;

namespace {

const QString serviceName = QStringLiteral("app.vantrope.Vantrope");

// The editor windows a process shows.
qsizetype editorsOf(qint64 pid)
{
    // Connects anew on each call, so a polling caller reads the current window list.
    X11Connection x(qgetenv("DISPLAY"));
    qsizetype editors = 0;
    for (const WindowInfo &window : X11WindowList::read(x))
        editors += window.processId == pid && window.title == QStringLiteral("Vantrope");
    return editors;
}

} // namespace

// The program itself, launched twice on the X server with its tray host: the second launch
// hands its file to the first, however busy the first is with a file of its own.
class SecondLaunchX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondLaunchWhileTheFirstDecodes();

private:
    QString write(const QString &name, const QByteArray &contents);

    QTemporaryDir m_folder;
};

void SecondLaunchX11Test::initTestCase()
{
    QVERIFY(m_folder.isValid());
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    // A copy already running would own the name and receive the files meant for the first process.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value());
}

// Returns the full path. The file is closed on return, so its contents are flushed before a
// launched process reads them. A failure aborts the run, since QVERIFY cannot be used in a
// function that returns a value.
QString SecondLaunchX11Test::write(const QString &name, const QByteArray &contents)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void SecondLaunchX11Test::secondLaunchWhileTheFirstDecodes()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString picture = m_folder.filePath(QStringLiteral("captura.png"));
    QVERIFY(image.save(picture));
    const QString huge = write(QStringLiteral("enorme.png"), HostileImages::hugeBlackPng());

    QProcess first;
    first.start(QStringLiteral(VANTROPE_EXECUTABLE), {QStringLiteral("--open"), huge});
    QVERIFY(first.waitForStarted());
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // Without this wait the second launch could find no owner and claim the name itself.
    QTRY_COMPARE_WITH_TIMEOUT(bus->servicePid(serviceName).value(), uint(first.processId()), 15000);

    QProcess second;
    second.start(QStringLiteral(VANTROPE_EXECUTABLE), {QStringLiteral("--open"), picture});
    // Blocking is fine here: the owner that must answer is another process and does not need this
    // event loop.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QCOMPARE(first.state(), QProcess::Running);
    // The window may appear after the second process has ended, so the count is polled until it is
    // exactly 1.
    QTRY_COMPARE_WITH_TIMEOUT(editorsOf(first.processId()), 1, 15000);
    QCOMPARE(bus->servicePid(serviceName).value(), uint(first.processId()));
    // Ends the first process and waits for it, so it does not outlive the test.
    first.terminate();
    QVERIFY(first.waitForFinished());
}

QTEST_GUILESS_MAIN(SecondLaunchX11Test)
#include "SecondLaunchX11Test.moc"
