#include "platform/dbus/SingleInstance.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// This test owns the program's name on the session bus; the program itself, launched again,
// must hand its request over and end.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondLaunchForwards_data();
    void secondLaunchForwards();

private:
    SingleInstance m_first;
    QTemporaryDir m_folder;
};

void SingleInstanceTest::initTestCase()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    QVERIFY(m_first.claim());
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
    QSignalSpy opens(&m_first, &SingleInstance::openRequested);
    QSignalSpy reopens(&m_first, &SingleInstance::reopenRequested);

    QProcess second;
    second.setWorkingDirectory(m_folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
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
        QCOMPARE(opens.at(0).at(0).toString(), QDir(m_folder.path()).filePath(opened));
        QCOMPARE(reopens.size(), 0);
    }
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
