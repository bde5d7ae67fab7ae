/*
 * Checks both ways of revealing a file: a D-Bus call to a file manager and, when that fails,
 * opening the folder that holds it. initTestCase() puts a fake manager on the session bus and
 * routes file URLs to a recorder, so neither path reaches the real desktop. The tests share both
 * recorders and run in order: the first needs the opener still empty, which holds only before the
 * second has used it.
 */
#include "platform/desktop/FreedesktopFileViewer.h"

#include "FolderOpener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A file manager on the session bus under a name of the test's own.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;
    // Starts as a value no caller sends, so the empty id checked later must have come from a call.
    QString startupId = QStringLiteral("unset");

public slots:
    void ShowItems(const QStringList &uris, const QString &startup)
    {
        shown += uris;
        startupId = startup;
    }
};

class FileViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void showsTheFileInTheFileManager();
    void withoutFileManagerOpensTheFolder();

private:
    QTemporaryDir m_folder;
    QString m_file;
    FakeFileManager m_manager;
    FolderOpener m_opener;
};

void FileViewerTest::initTestCase()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus");
    QVERIFY(bus.registerService(QStringLiteral("org.vantrope.TestFileManager")));
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_manager,
                               QDBusConnection::ExportAllSlots));
    // The handler is global to the process and names its slot as text; cleanupTestCase() removes
    // it before m_opener goes.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
    m_file = m_folder.filePath(QStringLiteral("Vantrope captura 1.png"));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void FileViewerTest::showsTheFileInTheFileManager()
{
    FreedesktopFileViewer viewer(QStringLiteral("org.vantrope.TestFileManager"));
    viewer.reveal(m_file);
    // A URI: the blanks of the name are escaped.
    QTRY_COMPARE(m_manager.shown, QStringList{QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded)});
    QVERIFY(m_manager.shown.first().endsWith(QStringLiteral("/Vantrope%20captura%201.png")));
    QCOMPARE(m_manager.startupId, QString());
    // The call's watcher goes once the answer has been handled: only then could it have fallen
    // back to opening the folder.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher *>().isEmpty());
    QVERIFY(m_opener.opened.isEmpty());
}

void FileViewerTest::withoutFileManagerOpensTheFolder()
{
    // Nobody owns this name on the bus, so the call ends in an error and the viewer turns to the
    // folder.
    FreedesktopFileViewer viewer(QStringLiteral("org.vantrope.NoFileManager"));
    viewer.reveal(m_file);
    QTRY_COMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(m_folder.path())});
}

QTEST_GUILESS_MAIN(FileViewerTest)
#include "FileViewerTest.moc"
