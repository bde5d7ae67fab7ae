#include "shell/AppDelegate.h"

#include "../capture/ToastText.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/Motion.h"
#include "services/Settings.h"
#include "shell/PreferencesWindow.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

// The launch sequence on a store of its own, on the X server with its tray host: which steps
// run for which arguments.
class LaunchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void launch_data();
    void launch();
    void statusItemShowsOnTheTrayHost();
    void reopenWithNoWindowOpensTheMenu();
    void hiddenPreferencesComeBackFromTheTrayMenu();
    void reopenBringsHiddenWindowsBack();
    void cleanup();

private:
    QTemporaryDir m_home;
};

void LaunchTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
}

void LaunchTest::launch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("launchedBefore");
    QTest::addColumn<QString>("selfTestFolder"); // empty: the self-test does not run
    QTest::addColumn<bool>("welcome");
    QTest::newRow("first launch") << QStringList{"vantrope"} << false << QString() << true;
    QTest::newRow("later launch") << QStringList{"vantrope"} << true << QString() << false;
    QTest::newRow("first launch with a file") << QStringList{"vantrope", "--open", "/nowhere/shot.png"} << false
                                              << QString() << true;
    QTest::newRow("self-test skips the rest")
        << QStringList{"vantrope", "--selftest", "/tmp/out", "--open", "/nowhere/shot.png"} << false << "/tmp/out"
        << false;
    QTest::newRow("self-test as the last argument")
        << QStringList{"vantrope", "--selftest"} << false << QString() << true;
}

void LaunchTest::launch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, launchedBefore);
    QFETCH(QString, selfTestFolder);
    QFETCH(bool, welcome);
    Settings::shared().setHasLaunchedBefore(launchedBefore);

    AppDelegate delegate(arguments);
    QStringList selfTests;
    delegate.setSelfTestRunner([&selfTests](const QString &folder) { selfTests.append(folder); });
    QVERIFY(!AppDelegate::shared());
    delegate.applicationDidFinishLaunching();

    QCOMPARE(AppDelegate::shared().data(), &delegate);
    QCOMPARE(selfTests, selfTestFolder.isEmpty() ? QStringList() : QStringList{selfTestFolder});
    QCOMPARE(toastText() == QStringLiteral("Vantrope está en la bandeja del sistema"), welcome);
    QCOMPARE(Settings::shared().hasLaunchedBefore(), launchedBefore || welcome);
}

void LaunchTest::statusItemShowsOnTheTrayHost()
{
    AppDelegate delegate({QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    QCOMPARE(delegate.statusItem()->toolTip(), QStringLiteral("Vantrope"));
    // Embedded by the host: the item has a place on screen.
    QTRY_VERIFY(!delegate.statusItem()->geometry().isEmpty());
    QVERIFY(!delegate.statusItem()->icon().isNull());
}

// The tray host's own embedded window is not a window of the program's.
void LaunchTest::reopenWithNoWindowOpensTheMenu()
{
    Settings::shared().setHasLaunchedBefore(true);
    AppDelegate delegate({QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    QTRY_VERIFY(!delegate.statusItem()->geometry().isEmpty());
    delegate.reopen();
    QTRY_VERIFY(delegate.statusMenu()->isVisible());
    delegate.statusMenu()->close();
}

namespace {

// What "Ocultar Vantrope" (Ctrl+H) does in the window, as the user presses it.
void hideFrom(QWidget *window)
{
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(window->isMinimized());
    QTRY_VERIFY(!window->windowHandle()->isExposed());
}

// Shown in front again, as a window the user can work in.
bool isBack(QWidget *window)
{
    return QTest::qWaitFor([window] { return !window->isMinimized() && window->windowHandle()->isExposed(); });
}

QAction *statusMenuItem(QMenu *menu, const QString &title)
{
    const QList<QAction *> items = menu->actions();
    const auto item = std::find_if(items.begin(), items.end(), [&](QAction *a) { return a->text() == title; });
    return item == items.end() ? nullptr : *item;
}

} // namespace

void LaunchTest::hiddenPreferencesComeBackFromTheTrayMenu()
{
    Settings::shared().setHasLaunchedBefore(true);
    AppDelegate delegate({QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    delegate.showPreferences();
    QWidget *preferences = delegate.preferencesWindow();
    QVERIFY(QTest::qWaitForWindowActive(preferences));
    hideFrom(preferences);

    QAction *item = statusMenuItem(delegate.statusMenu(), QStringLiteral("Ajustes…"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(isBack(preferences));
    QTRY_VERIFY(preferences->isActiveWindow());
}

// A second launch while every window is hidden: they come back, and the tray menu stays shut.
void LaunchTest::reopenBringsHiddenWindowsBack()
{
    Settings::shared().setHasLaunchedBefore(true);
    Motion::setEnabled(false);
    AppDelegate delegate({QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    delegate.openEditor({QImage(QSize(320, 200), QImage::Format_RGB32), 1, QStringLiteral("oculta")});
    QWidget *editor = delegate.editors().first()->window();
    delegate.showPreferences();
    QWidget *preferences = delegate.preferencesWindow();
    QVERIFY(QTest::qWaitForWindowActive(preferences));
    hideFrom(preferences);
    QTRY_VERIFY(editor->isMinimized());

    delegate.reopen();
    QVERIFY(isBack(editor));
    QVERIFY(isBack(preferences));
    QVERIFY(!delegate.statusMenu()->isVisible());
}

// Each row starts with no toast on screen.
void LaunchTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<HUDView *>(widget))
            delete widget;
}

QTEST_MAIN(LaunchTest)
#include "LaunchTest.moc"
