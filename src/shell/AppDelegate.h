#pragma once

#include "capture/CaptureResult.h"
#include "shell/CaptureAction.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>

class AboutDialog;
class CaptureFlow;
class EditorWindowController;
class PreferencesWindow;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class Settings;

// The application's one long-lived object: it launches the program, owns the tray item and its
// menu, the hot keys, the preferences window and the capture flow, and carries the small actions
// of the menus. Launch, hot keys and small actions are in AppDelegate.cpp, the menus and the tray
// in AppDelegateMenus.cpp, the capture flow in AppDelegateCapture.cpp. GUI thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // Accessory: no window of ours asks for a task-bar entry; regular: an editor or the
    // preferences window is open.
    enum class ActivationPolicy { accessory, regular };

    // `settings` are what the program runs on, and outlive the delegate. `arguments` are the
    // process's own, the program path first, untouched by Qt, except the file after "--open",
    // which the entry hands on as its file URL (CommandLine::fileUrl()).
    AppDelegate(Settings &settings, QStringList arguments, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The running delegate, set first thing at launch; null before and after.
    static QPointer<AppDelegate> shared();

    // The launch sequence; the entry queues it so that it runs inside the event loop.
    void applicationDidFinishLaunching();
    // What "--selftest DIR" runs; the entry installs it. Without one that flag only ends the launch.
    void setSelfTestRunner(std::function<void(const QString &outputDirectory)> run);

    // The capture flow.
    void perform(CaptureAction action);
    CaptureFlow &captureFlow();
    // Decodes the file off the GUI thread, then opens it in an editor or says it cannot; `then`
    // runs after that.
    void openImageFile(const QUrl &file, const std::function<void()> &then = {});
    void openEditor(const CaptureResult &shot);
    // Back to accessory when no editor is open and the preferences window is not visible.
    void updateActivationPolicy();
    ActivationPolicy activationPolicy() const { return m_activationPolicy; }
    // The open editors, oldest first.
    const QList<EditorWindowController *> &editors() const { return m_editors; }

    // Grabs the five capture hot keys again with the current preset.
    void registerShortcuts();
    // The actions whose hot key could not be grabbed at the last registration.
    QSet<CaptureAction> failedShortcuts() const { return m_failedShortcuts; }

    // Menu actions.
    // Starts the capture 0.18 s later, so the menu has closed; anything but a raw value does nothing.
    void menuCapture(const QVariant &rawValue);
    void openImage();
    void revealFolder();
    void openPermission();
    void showAbout();
    void openWebsite();
    void showPreferences();
    // The user started the program again while it runs: windows of ours that were hidden come
    // back; with no window of ours at all, the tray menu opens at the pointer.
    void reopen();
    // Files handed over by the system or by a second launch, opened in the order given.
    void open(const QList<QUrl> &files);

    // Null until launch has made them; without a tray host the item exists but shows nowhere.
    QSystemTrayIcon *statusItem() const { return m_statusItem; }
    QMenu *statusMenu() const { return m_statusMenu; }
    PreferencesWindow *preferencesWindow() const { return m_preferences; }

signals:
    // After every registerShortcuts(), so the status menu follows the failed set.
    void shortcutsRegistered();

private:
    // Shows the window in front, minimised or not.
    static void bringForward(QWidget *window);
    void installMainMenu();
    void createStatusItem();
    void rebuildStatusMenu();
    void welcome();
    void setActivationPolicy(ActivationPolicy policy) { m_activationPolicy = policy; }

    Settings &m_settings;
    QStringList m_arguments;
    std::function<void(const QString &)> m_runSelfTest;
    QSet<CaptureAction> m_failedShortcuts;
    QSystemTrayIcon *m_statusItem = nullptr;
    QMenu *m_statusMenu = nullptr;
    PreferencesWindow *m_preferences = nullptr;
    QPointer<AboutDialog> m_about;
    ActivationPolicy m_activationPolicy = ActivationPolicy::accessory;
    CaptureFlow *m_captureFlow = nullptr;
    QList<EditorWindowController *> m_editors;
};
