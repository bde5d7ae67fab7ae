#include "platform/dbus/SingleInstance.h"

#include "../PrivateHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

const PrivateHome privateHome;

namespace {

const QString serviceName = QStringLiteral("app.vantrope.Vantrope");

// An owner on a connection of its own that, asked for anything, gives its name up and fails the
// call, as a program that is quitting does.
class QuittingOwner : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vantrope.Vantrope")

public:
    QuittingOwner() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("quitting"))) {}
    ~QuittingOwner() override { QDBusConnection::disconnectFromBus(QStringLiteral("quitting")); }

    bool claim()
    {
        m_bus.registerObject(QStringLiteral("/app/vantrope/Vantrope"), this, QDBusConnection::ExportScriptableSlots);
        return m_bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService)
            == QDBusConnectionInterface::ServiceRegistered;
    }

public slots:
    Q_SCRIPTABLE void Open(const QString &) { quit(); }
    Q_SCRIPTABLE void Reopen() { quit(); }

private:
    void quit()
    {
        m_bus.interface()->unregisterService(serviceName);
        sendErrorReply(QDBusError::Disconnected, QStringLiteral("quitting"));
    }

    QDBusConnection m_bus;
};

// An owner on a connection of its own whose answers wait for the test's event loop: while the
// test does not return to it, the owner is a program too busy to answer.
class BusyOwner : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vantrope.Vantrope")

public:
    BusyOwner() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("busy"))) {}
    ~BusyOwner() override { QDBusConnection::disconnectFromBus(QStringLiteral("busy")); }

    bool claim()
    {
        m_bus.registerObject(QStringLiteral("/app/vantrope/Vantrope"), this, QDBusConnection::ExportScriptableSlots);
        return m_bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService)
            == QDBusConnectionInterface::ServiceRegistered;
    }

public slots:
    Q_SCRIPTABLE void Open(const QString &) {}
    Q_SCRIPTABLE void Reopen() {}

private:
    QDBusConnection m_bus;
};

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

// This test owns the program's name on the session bus; the program itself, launched again,
// must hand its request over and end.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondLaunchForwards_data();
    void secondLaunchForwards();
    void handOverKeepsANameThatIsNotUtf8();
    void launchWaitsForABusyOwner();
    void launchWhileTheOwnerQuitsTakesOver();
    void ownerThatNeverAnswersIsNoHandover();

private:
    std::unique_ptr<SingleInstance> m_first = std::make_unique<SingleInstance>();
    QTemporaryDir m_folder;
};

void SingleInstanceTest::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    QVERIFY(m_first->claim());
}

void SingleInstanceTest::secondLaunchForwards_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened"); // empty: a reopen
    QTest::newRow("relative file") << QStringList{"--open", "shot.png"} << "shot.png";
    QTest::newRow("plain launch") << QStringList{} << QString();
    QTest::newRow("open as the last argument") << QStringList{"--open"} << QString();
}

void SingleInstanceTest::secondLaunchForwards()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    QSignalSpy opens(m_first.get(), &SingleInstance::openRequested);
    QSignalSpy reopens(m_first.get(), &SingleInstance::reopenRequested);

    QProcess second;
    second.setWorkingDirectory(m_folder.path());
    second.setProcessEnvironment(offscreen());
    second.start(QStringLiteral(VANTROPE_EXECUTABLE), arguments);
    // Our side answers from the event loop, so wait without blocking it.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    if (opened.isEmpty()) {
        QTRY_COMPARE(reopens.size(), 1);
        QCOMPARE(opens.size(), 0);
    } else {
        QTRY_COMPARE(opens.size(), 1);
        QCOMPARE(opens.at(0).at(0).toUrl(), QUrl::fromLocalFile(QDir(m_folder.path()).filePath(opened)));
        QCOMPARE(reopens.size(), 0);
    }
}

void SingleInstanceTest::handOverKeepsANameThatIsNotUtf8()
{
    QSignalSpy opens(m_first.get(), &SingleInstance::openRequested);
    QProcess second;
    second.setWorkingDirectory(m_folder.path());
    second.setProcessEnvironment(offscreen());
    // QProcess would pass the name as UTF-8: the shell passes the Latin-1 byte as it is.
    second.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --open \"$(printf 'caf\\351.png')\""),
                                             QStringLiteral(VANTROPE_EXECUTABLE)});
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(opens.size(), 1);
    const QUrl file = opens.at(0).at(0).toUrl();
    QVERIFY(file.isLocalFile());
    QCOMPARE(QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1()),
             QFile::encodeName(m_folder.path()) + "/caf\xe9.png");
}

// However long the owner takes, a later launch hands over and ends; it never runs beside it.
void SingleInstanceTest::launchWaitsForABusyOwner()
{
    QSignalSpy opens(m_first.get(), &SingleInstance::openRequested);
    QProcess second;
    second.setWorkingDirectory(m_folder.path());
    second.setProcessEnvironment(offscreen());
    second.start(QStringLiteral(VANTROPE_EXECUTABLE), {QStringLiteral("--open"), QStringLiteral("shot.png")});
    QVERIFY(second.waitForStarted());
    // Busy, as with a long decode, for longer than a launch used to wait.
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 4000)
        QThread::msleep(20);

    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(opens.size(), 1);
    QCOMPARE(QDBusConnection::sessionBus().interface()->servicePid(serviceName).value(), uint(QCoreApplication::applicationPid()));
}

void SingleInstanceTest::launchWhileTheOwnerQuitsTakesOver()
{
    m_first.reset();
    QuittingOwner owner;
    QVERIFY(owner.claim());

    QProcess second;
    second.setProcessEnvironment(offscreen());
    second.start(QStringLiteral(VANTROPE_EXECUTABLE), QStringList());
    QVERIFY(second.waitForStarted());
    // Later launches must find it.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_COMPARE_WITH_TIMEOUT(bus->servicePid(serviceName).value(), uint(second.processId()), 15000);
    second.terminate();
    QVERIFY(second.waitForFinished());
}

void SingleInstanceTest::ownerThatNeverAnswersIsNoHandover()
{
    BusyOwner owner;
    QVERIFY(owner.claim());
    // Its answer would need this thread, which waits for it.
    QCOMPARE(SingleInstance::forward(QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png")), 500),
             SingleInstance::Handover::noAnswer);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
