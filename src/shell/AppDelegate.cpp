#include "shell/AppDelegate.h"

#include "capture/ScreenCapture.h"
#include "document/Author.h"
#include "services/HUD.h"
#include "services/Settings.h"
#include "shell/AboutDialog.h"
#include "shell/CaptureFlow.h"
#include "shell/CommandLine.h"
#include "shell/HotKeyCenter.h"
#include "shell/preferences/PreferencesView.h"
#include "shell/preferences/PreferencesWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

namespace {

QPointer<AppDelegate> sharedDelegate;

constexpr std::chrono::milliseconds capturePreparationDelay{1000};

} // namespace

void AppDelegate::bringForward(QWidget *window)
{
    // "Ocultar Vantrope" minimises the windows, and showing a minimised window leaves it so.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

AppDelegate::AppDelegate(Settings &settings, QStringList arguments, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_arguments(std::move(arguments))
{
}

AppDelegate::~AppDelegate()
{
    delete m_preferences;
}

QPointer<AppDelegate> AppDelegate::shared()
{
    return sharedDelegate;
}

void AppDelegate::setSelfTestRunner(std::function<void(const QString &)> run)
{
    m_runSelfTest = std::move(run);
}

void AppDelegate::applicationDidFinishLaunching()
{
    sharedDelegate = this;
    installMainMenu();
    createStatusItem();
    connect(&HotKeyCenter::shared(), &HotKeyCenter::keyboardChanged, this, &AppDelegate::registerShortcuts,
            Qt::UniqueConnection);
    m_settings.setShortcutPresetHook([] {
        if (const QPointer<AppDelegate> delegate = AppDelegate::shared())
            delegate->registerShortcuts();
    });
    registerShortcuts();
    // Once the launch is over and the tray item up, what the first capture would wait for.
    QTimer::singleShot(capturePreparationDelay, this, [this] { captureFlow().prepare(); });

    if (const auto folder = CommandLine::valueAfter(m_arguments, u"--selftest")) {
        if (m_runSelfTest)
            m_runSelfTest(QFileInfo(*folder).absoluteFilePath());
        return;
    }
    // The welcome follows what became of the file (its editor or its failure toast), as it
    // would had the file opened at once.
    if (const auto file = CommandLine::valueAfter(m_arguments, u"--open")) {
        openImageFile(QUrl(*file), [this] { welcome(); });
        return;
    }
    welcome();
}

void AppDelegate::welcome()
{
    // Without a tray host the welcome would point at nothing: say how to reach the program
    // instead, and keep the welcome for the first launch that has a tray. The notice comes
    // after the toasts of the launch so far (a file that did not open, a store that cannot be
    // written, which is queued) rather than in their place.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QMetaObject::invokeMethod(this, [] {
            HUD::showNext(QStringLiteral("No hay bandeja del sistema: Vantrope sigue activo con sus atajos de teclado"),
                          QStringLiteral("exclamationmark.triangle"));
        }, Qt::QueuedConnection);
        return;
    }
    if (!m_settings.hasLaunchedBefore()) {
        m_settings.setHasLaunchedBefore(true);
        HUD::show(QStringLiteral("Vantrope está en la bandeja del sistema"), QStringLiteral("sparkles"));
    }
}

void AppDelegate::registerShortcuts()
{
    HotKeyCenter &center = HotKeyCenter::shared();
    center.unregisterAll();
    m_failedShortcuts.clear();
    const quint32 modifiers = carbonModifiers(m_settings.shortcutPreset());
    const QPointer<AppDelegate> self(this);
    for (const CaptureAction action : allCases<CaptureAction>()) {
        // The digit's character is its key symbol.
        const quint32 keySym = keyEquivalent(action).at(0).unicode();
        const bool grabbed = center.registerKey(hotKeyID(action), keySym, modifiers, [self, action] {
            if (self)
                self->perform(action);
        });
        if (!grabbed)
            m_failedShortcuts.insert(action);
    }
    emit shortcutsRegistered();
}

void AppDelegate::open(const QList<QUrl> &files)
{
    for (const QUrl &file : files)
        openImageFile(file);
}

void AppDelegate::openImage()
{
    const QList<QUrl> files = QFileDialog::getOpenFileUrls(
        nullptr, QStringLiteral("Abrir imagen"), QUrl(),
        QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.tif *.tiff *.heic *.heif *.webp *.bmp *.gif);;"
                       "Todos los archivos (*)"));
    open(files);
}

void AppDelegate::revealFolder()
{
    const QString folder = m_settings.saveFolder();
    // Only a folder goes to the desktop's opener, which may run a file; making the path fails
    // where anything else has taken it.
    if (!QDir().mkpath(folder)) {
        HUD::show(QStringLiteral("No se pudo abrir la carpeta de capturas «%1».").arg(folder),
                  QStringLiteral("xmark.octagon"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void AppDelegate::openPermission()
{
    ScreenCapture::requestPermissionInteractive();
}

void AppDelegate::openWebsite()
{
    QDesktopServices::openUrl(Author::url());
}

void AppDelegate::showAbout()
{
    if (!m_about) {
        m_about = new AboutDialog;
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringForward(m_about);
}

void AppDelegate::showPreferences()
{
    if (!m_preferences) {
        m_preferences = new PreferencesWindow(new PreferencesView(PreferencesView::Services::standard(m_settings)));
        m_preferences->adjustSize();
        const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = m_preferences->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_preferences->move(frame.topLeft());
        }
        const QPointer<AppDelegate> self(this);
        // Once the window has finished closing it no longer counts as visible.
        connect(m_preferences, &PreferencesWindow::closing, this, [self] {
            QTimer::singleShot(0, self, [self] { if (self) self->updateActivationPolicy(); });
        });
    }
    setActivationPolicy(ActivationPolicy::regular);
    bringForward(m_preferences);
}
