/*
 * Runs the actions of AppDelegate directly and checks what they leave behind: a pending timer,
 * windows, the status menu, toasts and opened URLs. Each test row builds its own delegate, and the
 * tests that need the status item or its menu call applicationDidFinishLaunching() first, because
 * statusMenu() is null before that. Settings::shared() outlives the delegates, so a value stored
 * by one test is still there for the next. Where a URL would leave the program, a FolderOpener is
 * registered as its handler and records it instead.
 */
#include "shell/AppDelegate.h"

#include "../PrivateHome.h"
#include "../capture/ToastText.h"
#include "FolderOpener.h"
#include "document/Author.h"
#include "document/Palette.h"
#include "services/Settings.h"
#include "shell/AppIcon.h"
#include "shell/AboutDialog.h"
#include "shell/preferences/PreferencesView.h"
#include "shell/preferences/PreferencesWindow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

// Built before main() runs, and so before the tests first ask for Settings::shared().
const PrivateHome privateHome;

// The delegate's own actions on the offscreen platform, which has no tray host.
class DelegateActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void menuCaptureWaitsForTheMenuToClose_data();
    void menuCaptureWaitsForTheMenuToClose();
    void reopenBeforeLaunchDoesNothing();
    void preferencesWindowIsMadeOnceAndKept();
    void withoutATrayHostLaunchSaysSo_data();
    void withoutATrayHostLaunchSaysSo();
    void revealFolderOpensOnlyAFolder_data();
    void revealFolderOpensOnlyAFolder();
    void mainMenuReachesTheDelegate();
    void trayShowsTheGlyphForAnyPanel();
    void statusMenuHeaderAndWebsiteLook();
    void onlyATakenHotKeyShowsATooltip();
};

void DelegateActionsTest::menuCaptureWaitsForTheMenuToClose_data()
{
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<bool>("scheduled");
    QTest::newRow("window") << QVariant(QStringLiteral("window")) << true;
    QTest::newRow("fullScreen") << QVariant(QStringLiteral("fullScreen")) << true;
    // The names are matched by exact case, so "Window" schedules nothing.
    QTest::newRow("other case") << QVariant(QStringLiteral("Window")) << false;
    QTest::newRow("unknown") << QVariant(QStringLiteral("bogus")) << false;
    // A QVariant holding a number converts to the string "2", which must not pass for a capture
    // name either.
    QTest::newRow("not a string") << QVariant(2) << false;
    QTest::newRow("nothing") << QVariant() << false;
}

void DelegateActionsTest::menuCaptureWaitsForTheMenuToClose()
{
    QFETCH(QVariant, data);
    QFETCH(bool, scheduled);
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.menuCapture(data);
    // The pending capture shows only as a timer found by its object name; a null pointer means
    // nothing was scheduled. The event loop does not run in this test, so the 180 ms never elapse
    // and no capture starts before the delegate goes.
    auto *work = delegate.findChild<QTimer *>(QStringLiteral("menuCaptureWork"));
    QCOMPARE(work != nullptr, scheduled);
    if (work) {
        QVERIFY(work->isActive());
        QVERIFY(work->isSingleShot());
        QCOMPARE(work->interval(), 180);
    }
}

void DelegateActionsTest::reopenBeforeLaunchDoesNothing()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    QVERIFY(!delegate.statusMenu());
    // Nothing is compared afterwards: the test passes if the call returns while the status menu is
    // still null.
    delegate.reopen();
}

void DelegateActionsTest::preferencesWindowIsMadeOnceAndKept()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    QCOMPARE(delegate.activationPolicy(), AppDelegate::ActivationPolicy::accessory);
    delegate.showPreferences();
    PreferencesWindow *window = delegate.preferencesWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Ajustes de Vantrope"));
    // 580 x 760, shorter where the screen has no room for it.
    QCOMPARE(window->content()->width(), 580);
    QVERIFY(window->content()->height() <= 760);
    // Compares the whole window, menu bar included, with the area the screen leaves free, whereas
    // the two checks above look at the content alone.
    QVERIFY(window->height() < window->screen()->availableGeometry().height());
    QVERIFY(qobject_cast<PreferencesView *>(window->content()));
    const QMenuBar *bar = window->findChild<QMenuBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->actions().size(), 4);
    QCOMPARE(bar->actions().at(1)->text(), QStringLiteral("Archivo"));
    QCOMPARE(delegate.activationPolicy(), AppDelegate::ActivationPolicy::regular);
    // An arbitrary position, used at the end to tell a window that was kept from one that was made
    // or placed anew.
    window->move(40, 50);

    window->close();
    QVERIFY(!window->isVisible());
    // The policy goes back one turn of the event loop after the close.
    QCOMPARE(delegate.activationPolicy(), AppDelegate::ActivationPolicy::regular);
    QTRY_COMPARE(delegate.activationPolicy(), AppDelegate::ActivationPolicy::accessory);

    delegate.showPreferences();
    // The same pointer shows that closing only hid the window, and the position below shows that
    // reopening does not move it back to a default place.
    QCOMPARE(delegate.preferencesWindow(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), QPoint(40, 50));
}

void DelegateActionsTest::withoutATrayHostLaunchSaysSo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstToast");
    QTest::newRow("plain launch") << QStringList{QStringLiteral("vantrope")} << QString();
    // The path lies in the private home and nothing creates it, so opening the image has to fail.
    QTest::newRow("file that does not open") << QStringList{QStringLiteral("vantrope"), QStringLiteral("--open"),
                                                            privateHome.filePath(QStringLiteral("no-existe.png"))}
                                             << QStringLiteral("No se pudo abrir la imagen");
}

// The notice follows a failure of the same launch instead of wiping it out.
void DelegateActionsTest::withoutATrayHostLaunchSaysSo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstToast);
    // The settings are shared between rows and tests, so the flag is cleared here; otherwise the
    // last check could see a value left by an earlier launch.
    Settings::shared().setHasLaunchedBefore(false);
    // A toast from the previous row would otherwise satisfy the waits below.
    clearToasts();
    AppDelegate delegate(Settings::shared(), arguments);
    delegate.applicationDidFinishLaunching();
    // The status item is made even when there is no tray to show it.
    QVERIFY(delegate.statusItem());
    // The failure has to be seen before the tray notice replaces it, so the order of these two
    // waits is what the row tests. A plain launch has no first toast and goes straight to the
    // notice.
    if (!firstToast.isEmpty())
        QTRY_COMPARE(toastText(), firstToast);
    QTRY_COMPARE_WITH_TIMEOUT(toastText(),
                              QStringLiteral("No hay bandeja del sistema: Vantrope sigue activo con sus atajos de teclado"),
                              5000);
    // The welcome waits for a launch that has a tray to point at.
    QVERIFY(!Settings::shared().hasLaunchedBefore());
}

void DelegateActionsTest::revealFolderOpensOnlyAFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opened");
    QTest::newRow("folder") << "folder" << true;
    // This row makes no folder, yet a directory is expected afterwards: revealFolder() has to
    // create it before opening it.
    QTest::newRow("missing folder") << "missing" << true;
    QTest::newRow("file in its place") << "file" << false;
}

// The opener may run a file it is handed (a script, a desktop entry).
void DelegateActionsTest::revealFolderOpensOnlyAFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, opened);
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("capturas"));
    if (kind == u"folder")
        QVERIFY(QDir().mkpath(folder));
    // A file takes the very path of the save folder, so no directory can be made there. It is
    // closed at the end of this block, before the delegate looks at the path.
    if (kind == u"file") {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Settings::shared().setSaveFolder(folder);
    FolderOpener opener;
    // File URLs now go to the "open" slot of the opener instead of starting a program of the
    // desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    // QCOMPARE returns from the function when it fails, so a guard does the unregistering. It is
    // declared after the opener and therefore runs before the opener is destroyed.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    clearToasts();

    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.revealFolder();
    // Comparing the whole list also catches a folder that is opened twice.
    QCOMPARE(opener.opened, opened ? QList<QUrl>{QUrl::fromLocalFile(folder)} : QList<QUrl>{});
    // The column serves twice: the two rows that open something must end with a directory, while
    // the file must still be a file.
    QCOMPARE(QFileInfo(folder).isDir(), opened);
    QCOMPARE(toastText(), opened ? QString() : QStringLiteral("No se pudo abrir la carpeta de capturas «%1».").arg(folder));
}

void DelegateActionsTest::mainMenuReachesTheDelegate()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    // The menu bar searched below belongs to the preferences window, so that window has to be made
    // first.
    delegate.showPreferences();
    const auto *bar = delegate.preferencesWindow()->findChild<QMenuBar *>();
    QVERIFY(bar);
    QAction *about = nullptr;
    // Looks two levels deep, through the items of every menu on the bar. Each action on the bar
    // must carry a menu, since menu() is used without a check.
    for (QAction *menu : bar->actions())
        for (QAction *item : menu->menu()->actions())
            if (item->text() == QStringLiteral("Acerca de Vantrope"))
                about = item;
    QVERIFY(about);
    QVERIFY(about->isEnabled());
    about->trigger();
    // The about box is searched for among the top-level widgets and must be visible; a box that
    // was made but not shown does not count.
    bool shown = false;
    for (QWidget *widget : QApplication::topLevelWidgets())
        shown = shown || (qobject_cast<AboutDialog *>(widget) && widget->isVisible());
    QVERIFY(shown);
}

// No tray host says what its panel is like, so the glyph is the same two-tone drawing whatever
// the theme.
void DelegateActionsTest::trayShowsTheGlyphForAnyPanel()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    // Asks the status item for its icon on every call, so an icon redrawn after the palette change
    // would be noticed.
    const auto shown = [&delegate] { return delegate.statusItem()->icon().pixmap(QSize(22, 22)).toImage(); };
    // Images in different formats do not compare equal, so both sides are converted to ARGB32
    // first.
    const QImage glyph = AppIcon::statusBarImage(22).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown().convertToFormat(QImage::Format_ARGB32), glyph);
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    QCOMPARE(shown().convertToFormat(QImage::Format_ARGB32), glyph);
    // The palette belongs to the whole application, and the next test compares menu colours with
    // it.
    QApplication::setPalette(original);
}

// The header reads in the menu's own text colour, semibold; the web site in the brand colour
// at its small size, and a click on it opens the site.
void DelegateActionsTest::statusMenuHeaderAndWebsiteLook()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    // Stands in for the browser.
    FolderOpener browser;
    // The scheme is taken from the address itself, so the handler catches the click whichever
    // scheme the site uses.
    QDesktopServices::setUrlHandler(Author::url().scheme(), &browser, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(Author::url().scheme()); });
    QMenu *menu = delegate.statusMenu();
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
    menu->popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Finds an item by its exact text and gives null when there is none, which is checked before
    // the items are used.
    const auto row = [menu](const QString &title) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->text() == title)
                return a;
        return nullptr;
    };
    QAction *header = row(QStringLiteral("Vantrope"));
    QAction *website = row(Author::website());
    QVERIFY(header && website);
    const QImage shot = menu->grab().toImage();
    // Gives the smallest distance between the wanted colour and a pixel of the item's row, adding
    // the differences of red, green and blue. Wanted (40, 200, 100) against a pixel of (45, 190,
    // 103) gives 5 + 10 + 3 = 18, within the limit of 24. The margin is there because smoothed
    // text may have few pixels of the pure colour.
    const auto nearest = [&shot, menu](QAction *action, const QColor &wanted) {
        // Cut to the picture, since pixelColor() must not be asked for a point outside it.
        const QRect area = menu->actionGeometry(action) & shot.rect();
        // The largest distance there can be, 765, so a row with no pixels in the picture fails the
        // check.
        int best = 255 * 3;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                best = std::min(best, qAbs(c.red() - wanted.red()) + qAbs(c.green() - wanted.green())
                                          + qAbs(c.blue() - wanted.blue()));
            }
        return best;
    };
    // The active group holds the normal text colour; a disabled look would leave no pixel close to
    // it.
    QVERIFY2(nearest(header, menu->palette().color(QPalette::Active, QPalette::WindowText)) <= 24,
             "the header is greyed out");
    QVERIFY2(nearest(website, Palette::brand()) <= 24, "the web site is not in the brand colour");

    const QList<QLabel *> labels = menu->findChildren<QLabel *>();
    // The two texts are drawn by labels inside the menu, so their fonts are read from there. A
    // text with no label yields the default font.
    const auto fontOf = [&labels](const QString &text) {
        for (const QLabel *label : labels)
            if (label->text() == text)
                return label->font();
        return QFont();
    };
    QCOMPARE(fontOf(QStringLiteral("Vantrope")).pixelSize(), 13);
    QCOMPARE(fontOf(QStringLiteral("Vantrope")).weight(), QFont::DemiBold);
    QCOMPARE(fontOf(Author::website()).pixelSize(), 11);
    QCOMPARE(fontOf(Author::website()).weight(), QFont::Medium);

    // Clicking the header does nothing and leaves the menu open; the web site opens it.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(header).center());
    // Checked before the second click, so that the closing seen at the end can only come from the
    // web site.
    QVERIFY(menu->isVisible());
    // The pointer is moved first so that the menu makes this row its current item before the
    // click.
    QTest::mouseMove(menu, menu->actionGeometry(website).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(website).center());
    // A single entry also proves that the click on the header opened nothing.
    QCOMPARE(browser.opened, QList<QUrl>{Author::url()});
    QTRY_VERIFY(!menu->isVisible());
}

// Offscreen there is no X server to grab from, so every capture item is marked taken.
void DelegateActionsTest::onlyATakenHotKeyShowsATooltip()
{
    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    QMenu *menu = delegate.statusMenu();
    menu->popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Shows the tooltip of an item and returns its text, or an empty string when none is visible.
    const auto tipOver = [menu](const QString &title) {
        const QList<QAction *> actions = menu->actions();
        const auto it = std::find_if(actions.begin(), actions.end(), [&title](QAction *a) { return a->text() == title; });
        // A missing item gets a text of its own, because an empty string would pass for an item
        // without a tooltip.
        if (it == actions.end())
            return QStringLiteral("no item");
        const QPoint at = menu->actionGeometry(*it).center();
        // A help event made by hand stands for resting the pointer there, without the hover delay.
        // It carries the point twice, in menu and in screen coordinates.
        QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
        // sendEvent() delivers before it returns, so the state of the tooltip can be read on the
        // next line.
        QCoreApplication::sendEvent(menu, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The plain items first: a tooltip shown once stays up for a moment.
    for (const QString &title : {QStringLiteral("Abrir imagen…"), QStringLiteral("Ajustes…")})
        QCOMPARE(tipOver(title), QString());
    QCOMPARE(tipOver(QStringLiteral("Capturar ventana")),
             QStringLiteral("El atajo está en uso por otra app. Cambia la combinación en Ajustes."));
    menu->close();
}

QTEST_MAIN(DelegateActionsTest)
#include "DelegateActionsTest.moc"
