/*
 * Checks the desktop entry that starts the program at login: how a path is written in its Exec
 * line, whether a shell and GLib's launcher then run that very program, and when an existing file
 * counts as enabled. The tests work in a new temporary folder made by init(), except
 * followsXdgConfigHome(), which uses the private home. Failures are provoked with real file system
 * objects, such as a FIFO and a read-only folder, and the error text is checked.
 */
#include "platform/xdg/XdgAutostart.h"

#include "../PrivateHome.h"
#include "../services/Fifo.h"
#include "../services/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Global, so it is set up before the tests run; followsXdgConfigHome() expects its "config" folder
// to be the XDG one.
const PrivateHome privateHome;

namespace {

// A file that is missing or cannot be read gives an empty array, so the checks on its text fail
// instead of crashing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held; its folder must exist already. The file is closed on return, which
// matters for the scripts: Linux refuses to run a program that is still open for writing.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The Exec value as a launcher reads it: string escapes first, then "%%" for "%", then the
// quoting, which for one argument in double quotes is the shell's own.
QString shellCommand(const QString& exec)
{
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A backslash and the character after it are taken together, so an escaped backslash is
        // not read as the start of another escape. A lone backslash at the end is kept as it is.
        if (exec[i] == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            unescaped += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
        } else {
            unescaped += exec[i];
        }
    }
    // Comes after the string escapes, and the quoting is left in the result for the shell to undo.
    return unescaped.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace

class XdgAutostartTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void execLineQuotesByTheDesktopEntryRules_data();
    void execLineQuotesByTheDesktopEntryRules();
    void oddPathRunsTheSameProgram();
    void desktopLauncherStartsTheProgram_data();
    void desktopLauncherStartsTheProgram();
    void enableThenDisable();
    void countsAsEnabledOnlyWhenItStartsUs_data();
    void countsAsEnabledOnlyWhenItStartsUs();
    void disableWithoutAFileSucceeds();
    void fifoInItsPlaceIsNotEnabled();
    void readOnlyFolderFailsWithTheReason();
    void followsXdgConfigHome();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder itself is not created by init(): enable() has to make it, and tests that put a
    // file there call mkpath() first.
    QString folder() const { return m_dir->filePath(QStringLiteral("autostart")); }
};

void XdgAutostartTest::init()
{
    // Replacing the pointer deletes the previous test's folder with its contents.
    m_dir = std::make_unique<QTemporaryDir>();
}

void XdgAutostartTest::execLineQuotesByTheDesktopEntryRules_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/vantrope" << "\"/usr/bin/vantrope\"";
    QTest::newRow("space") << "/opt/Mis apps/vantrope" << "\"/opt/Mis apps/vantrope\"";
    // Two layers apply: quoting turns " into \", then the string escape doubles the backslash, so
    // the file holds \\" for one quote. By the same steps $ becomes \\$ and a single backslash
    // becomes four.
    QTest::newRow("double quote") << "/opt/a\"b/vantrope" << "\"/opt/a\\\\\"b/vantrope\"";
    // The program launchers look up must hold no "%": the path is the shell's argument.
    const QString shell = QStringLiteral("/bin/sh -c \"exec \\\\\"\\\\$0\\\\\"\" ");
    QTest::newRow("percent") << "/opt/50%/vantrope" << shell + "\"/opt/50%%/vantrope\"";
    QTest::newRow("field code") << "/opt/%f/vantrope" << shell + "\"/opt/%%f/vantrope\"";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/v" << "\"/opt/\\\\$HOME\\\\`id\\\\`/v\"";
    QTest::newRow("backslash") << "/opt/a\\b/v" << "\"/opt/a\\\\\\\\b/v\"";
    // A line break has no quoting of its own; the string escape \n alone keeps the entry on one
    // line.
    QTest::newRow("line break") << "/opt/a\nb/v" << "\"/opt/a\\nb/v\"";
}

void XdgAutostartTest::execLineQuotesByTheDesktopEntryRules()
{
    QFETCH(QString, executable);
    QTEST(XdgAutostart::execLine(executable), "exec");
}

void XdgAutostartTest::oddPathRunsTheSameProgram()
{
    // One path with the characters that need care together: spaces, both kinds of quotes, percent,
    // dollar, backtick and backslash.
    const QString odd = m_dir->filePath(QStringLiteral("Mis \"apps\" 50% $HOME `x` \\ 'y'"));
    QVERIFY(QDir().mkpath(odd));
    const QString program = odd + QStringLiteral("/vantrope");
    put(program, "#!/bin/sh\necho soy-vantrope\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shellCommand(XdgAutostart::execLine(program))});
    QVERIFY(shell.waitForFinished());
    // The exact output shows that the script at that path ran and that the shell expanded neither
    // $HOME nor the backticks.
    QCOMPARE(shell.readAllStandardOutput(), QByteArray("soy-vantrope\n"));
}

void XdgAutostartTest::desktopLauncherStartsTheProgram_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::newRow("plain") << "Mis apps";
    QTest::newRow("percent") << "50%f apps";
}

// GLib's launcher, with which GNOME and Xfce start the autostart entries.
void XdgAutostartTest::desktopLauncherStartsTheProgram()
{
    QFETCH(QString, programFolder);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("GLib's gio is not installed");
    const QString program = m_dir->filePath(programFolder + QStringLiteral("/vantrope"));
    const QString ran = m_dir->filePath(QStringLiteral("ran"));
    QVERIFY(QDir().mkpath(QFileInfo(program).absolutePath()));
    // The script leaves a marker file, because the launcher does not pass on whether the program
    // really ran.
    put(program, "#!/bin/sh\ntouch '" + QFile::encodeName(ran) + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XdgAutostart autostart(program, folder());
    QVERIFY(autostart.enable());

    QProcess launcher;
    launcher.start(gio, {QStringLiteral("launch"), autostart.filePath()});
    QVERIFY(launcher.waitForFinished());
    // gio writes its complaints to standard error, so this shows the reason when the entry is
    // refused.
    QCOMPARE(launcher.readAllStandardError(), QByteArray());
    // gio may finish before the program it started has run, so the marker is polled for.
    QTRY_VERIFY(QFile::exists(ran));
}

void XdgAutostartTest::enableThenDisable()
{
    XdgAutostart autostart(QStringLiteral("/opt/Mis apps/vantrope"), folder());
    QVERIFY(!autostart.isEnabled());

    QString error;
    QVERIFY2(autostart.enable(&error), qPrintable(error));
    QCOMPARE(autostart.filePath(), folder() + QStringLiteral("/vantrope.desktop"));
    QVERIFY(autostart.isEnabled());
    const QByteArray text = contents(autostart.filePath());
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    // The line breaks at both ends make this match a whole line, not part of a longer one.
    QVERIFY(text.contains("\nExec=\"/opt/Mis apps/vantrope\"\n"));

    QVERIFY2(autostart.disable(&error), qPrintable(error));
    // Disabling deletes the file; it does not leave one marked as hidden.
    QVERIFY(!QFile::exists(autostart.filePath()));
    QVERIFY(!autostart.isEnabled());
}

void XdgAutostartTest::countsAsEnabledOnlyWhenItStartsUs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("enabled");
    // The right Exec line is needed but not enough: it must be in the [Desktop Entry] group, and
    // neither Hidden=true nor GNOME's own switch may turn the entry off. Another folder with the
    // same program name does not count, so an entry left by a moved program reads as disabled.
    const QByteArray exec = "Exec=\"/usr/bin/vantrope\"\n";
    QTest::newRow("ours") << "[Desktop Entry]\nType=Application\n" + exec << true;
    QTest::newRow("spaces around =") << QByteArray("[Desktop Entry]\nExec = \"/usr/bin/vantrope\"\n") << true;
    QTest::newRow("hidden") << "[Desktop Entry]\n" + exec + "Hidden=true\n" << false;
    QTest::newRow("switched off by GNOME") << "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n"
                                           << false;
    QTest::newRow("another program") << QByteArray("[Desktop Entry]\nExec=\"/opt/old/vantrope\"\n") << false;
    QTest::newRow("Exec in another group") << "[Desktop Action x]\n" + exec << false;
    QTest::newRow("not a desktop file") << QByteArray("\x89PNG\r\n") << false;
}

void XdgAutostartTest::countsAsEnabledOnlyWhenItStartsUs()
{
    QFETCH(QByteArray, file);
    XdgAutostart autostart(QStringLiteral("/usr/bin/vantrope"), folder());
    QVERIFY(QDir().mkpath(folder()));
    // The file is written by hand without calling enable(), so the answer has to come from its
    // content.
    put(autostart.filePath(), file);
    QTEST(autostart.isEnabled(), "enabled");
}

void XdgAutostartTest::disableWithoutAFileSucceeds()
{
    XdgAutostart autostart(QStringLiteral("/usr/bin/vantrope"), folder());
    QString error = QStringLiteral("untouched");
    QVERIFY(autostart.disable(&error));
    // Success must leave the error string alone, also when there was nothing to delete.
    QCOMPARE(error, QStringLiteral("untouched"));
}

void XdgAutostartTest::fifoInItsPlaceIsNotEnabled()
{
    XdgAutostart autostart(QStringLiteral("/usr/bin/vantrope"), folder());
    QVERIFY(QDir().mkpath(folder()));
    // Opening a FIFO for reading normally blocks until something writes to it, so isEnabled() must
    // see that this is no regular file before it opens it; otherwise the program would hang.
    const Fifo fifo(autostart.filePath());
    QVERIFY(fifo.made());
    QVERIFY(!autostart.isEnabled());
    QVERIFY(!fifo.wasWaitedOn());
}

void XdgAutostartTest::readOnlyFolderFailsWithTheReason()
{
    XdgAutostart autostart(QStringLiteral("/usr/bin/vantrope"), folder());
    QVERIFY(QDir().mkpath(folder()));
    {
        ReadOnlyFolder locked(folder());
        // Root, for one, can write despite the permissions, and then there is no failure to test.
        if (!locked.locked())
            QSKIP("the folder cannot be made read-only here");
        QString error;
        QVERIFY(!autostart.enable(&error));
        QVERIFY2(error.startsWith(QStringLiteral("No se pudo escribir «") + autostart.filePath() + QStringLiteral("»: ")),
                 qPrintable(error));
        QVERIFY(!autostart.isEnabled());
    }
    // The first lock ended with its block, so this succeeds and leaves the file that the second
    // half tries to delete.
    QVERIFY(autostart.enable());
    {
        ReadOnlyFolder locked(folder());
        QString error;
        // Deleting a file needs write permission on its folder, not on the file. The entry
        // therefore stays, and isEnabled() must go on saying so.
        QVERIFY(!autostart.disable(&error));
        QVERIFY2(error.startsWith(QStringLiteral("No se pudo borrar «")), qPrintable(error));
        QVERIFY(autostart.isEnabled());
    }
}

void XdgAutostartTest::followsXdgConfigHome()
{
    // Without arguments it takes the running program and the user's configuration folder, here the
    // test binary and the private home.
    XdgAutostart autostart;
    QCOMPARE(autostart.filePath(), privateHome.filePath(QStringLiteral("config/autostart/vantrope.desktop")));
    QVERIFY(autostart.enable());
    QVERIFY(contents(autostart.filePath()).contains(XdgAutostart::execLine(QCoreApplication::applicationFilePath()).toUtf8()));
}

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "XdgAutostartTest.moc"
