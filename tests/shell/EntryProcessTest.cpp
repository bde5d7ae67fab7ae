// Runs the program itself with no display at all: icon mode must not need one, and the tray
// application must say that it has none instead of aborting. On the offscreen platform, what
// the program does at start.
#include "../PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Constructed before main, so it is in place before start() copies the process environment for a
// child.
const PrivateHome privateHome;

class EntryProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void renderIcon_data();
    void renderIcon();
    void withoutADisplayItSaysSo();
    void startClearsLeftoverDragFiles();

private:
    static QProcess *start(const QStringList &arguments, const QString &workingDirectory,
                           const QProcessEnvironment &extra = {});
};

// The child gets this process's environment less every hint of a display, then `extra` on top. The
// call returns without waiting, so a program that cannot be run shows up only in the caller's
// waitForStarted or waitForFinished. The process has no parent: the caller owns it, and each test
// holds it in a unique_ptr.
QProcess *EntryProcessTest::start(const QStringList &arguments, const QString &workingDirectory,
                                  const QProcessEnvironment &extra)
{
    auto *process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A developer's desktop session sets some of these; any one left in place could give the
    // program a display, or a platform that needs none.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // After the removals, so a test can put one of the three back, as startClearsLeftoverDragFiles
    // does with QT_QPA_PLATFORM.
    environment.insert(extra);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(workingDirectory);
    process->start(QStringLiteral(VANTROPE_EXECUTABLE), arguments);
    return process;
}

void EntryProcessTest::renderIcon_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("written"); // relative to the working folder; empty: nothing
    QTest::addColumn<int>("status");
    QTest::newRow("missing folder") << QStringList{"--render-icon", "a/b/c"} << "a/b/c" << 0;
    QTest::newRow("twice") << QStringList{"--render-icon", "first", "--render-icon", "second"} << "first" << 0;
    QTest::newRow("selftest as the folder") << QStringList{"--render-icon", "--selftest", "x"} << "--selftest" << 0;
    QTest::newRow("empty: the working folder") << QStringList{"--render-icon", ""} << "." << 0;
    // `file` is a plain file that renderIcon() makes, so no folder can be created below it.
    QTest::newRow("under a file") << QStringList{"--render-icon", "file/icons"} << QString() << 1;
}

void EntryProcessTest::renderIcon()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, written);
    QFETCH(int, status);
    QTemporaryDir temp;
    QFile file(temp.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    std::unique_ptr<QProcess> process(start(arguments, temp.path()));
    QVERIFY(process->waitForFinished(20000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), status);
    const QStringList errorLines = QString::fromLocal8Bit(process->readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Success must be silent on standard error and failure must take exactly one line; a stray
    // library warning would fail the row too.
    QCOMPARE(errorLines.size(), status == 0 ? 0 : 1);

    const QStringList folders = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (written.isEmpty()) {
        QVERIFY(folders.isEmpty());
        return;
    }
    // Only the top level is listed: "a/b/c" gives "a", and "." gives nothing, as the images land
    // in the working folder itself. In the row "twice" this also shows that "second" was not
    // created.
    QCOMPARE(folders, written == "." ? QStringList() : QStringList{written.section('/', 0, 0)});
    const QDir icons(temp.filePath(written));
    QCOMPARE(icons.entryList({QStringLiteral("icon_*.png")}, QDir::Files).size(), 10);
    // The @2x name counts points, not pixels: 512 x 2 = 1024 a side.
    QCOMPARE(QImageReader(icons.filePath(QStringLiteral("icon_512x512@2x.png"))).size(), QSize(1024, 1024));
}

void EntryProcessTest::withoutADisplayItSaysSo()
{
    QTemporaryDir temp;
    // The option without its folder does not start icon mode, so the run reaches the part that
    // needs a display.
    std::unique_ptr<QProcess> process(start({QStringLiteral("--render-icon")}, temp.path()));
    QVERIFY(process->waitForFinished(20000));
    // An abort would end as CrashExit, so this check is what tells a clean refusal from one.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(process->readAllStandardError()).contains(QStringLiteral("servidor X")));
}

// A run that ended without quitting leaves the files it dragged out; the next program clears them.
void EntryProcessTest::startClearsLeftoverDragFiles()
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("runtime/Vantrope"));
    QVERIFY(QDir().mkpath(folder));
    // mkpath leaves the mode to the umask, while a runtime folder is meant to be open to its owner
    // alone (0700).
    for (const QString &path : {temp.filePath(QStringLiteral("runtime")), folder})
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString leftover = QDir(folder).filePath(QStringLiteral("Vantrope 2026-01-02 a las 10.00.00.png"));
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.filePath(QStringLiteral("runtime")));
    // No session bus: the program runs alone, so nothing else's files can be in that folder.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + temp.filePath("no-bus"));
    std::unique_ptr<QProcess> process(start({}, temp.path(), environment));
    QVERIFY(process->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(leftover), 20000);
    // Still running, so the file was cleared by the start and not on the way out.
    QCOMPARE(process->state(), QProcess::Running);
    // SIGTERM may count as a crash exit, so only the end itself is awaited and no exit status is
    // compared.
    process->terminate();
    QVERIFY(process->waitForFinished(20000));
}

QTEST_GUILESS_MAIN(EntryProcessTest)
#include "EntryProcessTest.moc"
