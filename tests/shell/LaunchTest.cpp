#include "shell/AppDelegate.h"

#include "../PrivateHome.h"
#include "../capture/ToastText.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/Motion.h"
#include "services/Settings.h"
#include "shell/preferences/PreferencesWindow.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

const PrivateHome privateHome;

// The launch sequence on a store of its own, on the X server with its tray host: which steps
// run for which arguments.
class LaunchTest : public QObject
{
    Q_OBJECT

private slots:
    void launch_data();
    void launch();
    void statusItemShowsOnTheTrayHost();
    void reopenWithNoWindowOpensTheMenu();
    void hiddenPreferencesComeBackFromTheTrayMenu();
    void reopenBringsHiddenWindowsBack();
    void quitLeavesTheEditorsAlone_data();
    void quitLeavesTheEditorsAlone();
    void cleanup();
};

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

    AppDelegate delegate(Settings::shared(), arguments);
    QStringList selfTests;
    delegate.setSelfTestRunner([&selfTests](const QString &folder) { selfTests.append(folder); });
    QVERIFY(!AppDelegate::shared());
    delegate.applicationDidFinishLaunching();

    QCOMPARE(AppDelegate::shared().data(), &delegate);
    QCOMPARE(selfTests, selfTestFolder.isEmpty() ? QStringList() : QStringList{selfTestFolder});
    // With a file, the welcome follows once the file has opened or failed to.
    if (welcome)
        QTRY_COMPARE(toastText(), QStringLiteral("Vantrope está en la bandeja del sistema"));
    else
        QVERIFY(toastText() != QStringLiteral("Vantrope está en la bandeja del sistema"));
    QCOMPARE(Settings::shared().hasLaunchedBefore(), launchedBefore || welcome);
}

void LaunchTest::statusItemShowsOnTheTrayHost()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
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
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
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
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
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
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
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

void LaunchTest::quitLeavesTheEditorsAlone_data()
{
    QTest::addColumn<bool>("fromTrayMenu");
    QTest::newRow("Ctrl+Q in the editor") << false;
    QTest::newRow("Salir de Vantrope in the tray menu") << true;
}

// Quitting ends the program as it is: an annotated editor is not closed first, so it does not
// encode its image for a clipboard that goes with the program.
void LaunchTest::quitLeavesTheEditorsAlone()
{
    QFETCH(bool, fromTrayMenu);
    Settings::shared().setHasLaunchedBefore(true);
    Settings::shared().setAutoCopy(true);
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    delegate.openEditor({QImage(QSize(320, 200), QImage::Format_RGB32), 1, QStringLiteral("anotada")});
    EditorWindowController *editor = delegate.editors().first();
    QVERIFY(QTest::qWaitForWindowActive(editor->window()));
    QImage mark(QSize(8, 8), QImage::Format_RGB32);
    mark.fill(Qt::red);
    editor->model()->insertImage(mark, QPointF(40, 40));
    QCOMPARE(editor->model()->undoCount(), 1);

    // Quitting ends the event loop the program runs in.
    QTimer::singleShot(0, this, [&] {
        if (fromTrayMenu)
            statusMenuItem(delegate.statusMenu(), QStringLiteral("Salir de Vantrope"))->trigger();
        else
            QTest::keyClick(editor->window(), Qt::Key_Q, Qt::ControlModifier);
    });
    QTimer::singleShot(5000, this, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(delegate.editors().size(), 1);
    QVERIFY(editor->window()->isVisible());
    QVERIFY(toastText().isEmpty());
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
