/*
 * Connects the program's menus to the delegate's actions. The main menu gets three callbacks; the
 * tray menu is a single QMenu that is emptied and filled again from StatusMenu::entries() whenever
 * it is about to show and after each hot-key registration. A capture entry carries its action as a
 * raw string, which menuCapture() turns back into a CaptureAction and passes to perform() after a
 * short timer. createStatusItem() has to run first: until then rebuildStatusMenu() and reopen()
 * return at once.
 */
#include "shell/AppDelegate.h"

#include "capture/ScreenCapture.h"
#include "document/Palette.h"
#include "editor_window/MainMenu.h"
#include "services/Settings.h"
#include "services/SymbolIcon.h"
#include "shell/AppIcon.h"
#include "shell/MenuLabelAction.h"
#include "shell/StatusMenu.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// Too short a wait could leave the closing menu in the captured picture.
constexpr int menuCaptureDelayMs = 180;

// Starts from the font Qt uses for QMenu, so the family follows the desktop and only size and
// weight differ.
QFont menuFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font("QMenu");
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The header and the web site carry their own font, the web site also the brand colour; every
// other entry is a plain item.
QAction *addStatusMenuAction(QMenu *menu, const StatusMenuEntry &entry)
{
    using Role = StatusMenuEntry::Role;
    QAction *action = nullptr;
    if (entry.role == Role::header)
        action = new MenuLabelAction(entry.title, menuFont(13, QFont::DemiBold), std::nullopt, menu);
    else if (entry.role == Role::website)
        action = new MenuLabelAction(entry.title, menuFont(11, QFont::Medium), Palette::brand(), menu);
    else
        action = new QAction(SymbolIcon::icon(entry.symbol), entry.title, menu);
    menu->addAction(action);
    return action;
}

} // namespace

void AppDelegate::installMainMenu()
{
    // The callbacks are handed over to MainMenu, so each checks a guarded pointer: one that runs
    // after the delegate is gone does nothing.
    const QPointer<AppDelegate> self(this);
    MainMenu::ApplicationActions actions;
    actions.showAbout = [self] {
        if (self)
            self->showAbout();
    };
    actions.showPreferences = [self] {
        if (self)
            self->showPreferences();
    };
    actions.openImage = [self] {
        if (self)
            self->openImage();
    };
    MainMenu::setApplicationActions(std::move(actions));
}

void AppDelegate::createStatusItem()
{
    // A QMenu can only have a widget as parent and the delegate is none, so the `destroyed`
    // connection below ties their lifetimes together.
    m_statusMenu = new QMenu;
    m_statusMenu->setToolTipsVisible(true);
    connect(this, &QObject::destroyed, m_statusMenu, &QObject::deleteLater);
    connect(m_statusMenu, &QMenu::aboutToShow, this, &AppDelegate::rebuildStatusMenu);
    connect(this, &AppDelegate::shortcutsRegistered, this, &AppDelegate::rebuildStatusMenu);
    // Filled once now, so the menu has entries before its first aboutToShow.
    rebuildStatusMenu();

    m_statusItem = new QSystemTrayIcon(AppIcon::statusIcon(), this);
    m_statusItem->setToolTip(QStringLiteral("Vantrope"));
    m_statusItem->setContextMenu(m_statusMenu);
    // Trigger is the plain click; Qt opens the context menu by itself for the other button.
    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_statusMenu->popup(QCursor::pos());
    });
    m_statusItem->show();
}

void AppDelegate::rebuildStatusMenu()
{
    if (!m_statusMenu)
        return;
    // Also deletes the actions the menu owns, and their connections with them, so nothing from the
    // last build can fire.
    m_statusMenu->clear();
    using Role = StatusMenuEntry::Role;
    const auto entries = StatusMenu::entries(m_settings.shortcutPreset(), m_failedShortcuts,
                                             ScreenCapture::hasPermission());
    for (const StatusMenuEntry &entry : entries) {
        if (entry.role == Role::separator) {
            m_statusMenu->addSeparator();
            continue;
        }
        QAction *action = addStatusMenuAction(m_statusMenu, entry);
        action->setShortcut(entry.shortcut);
        // Only a taken hot key explains itself; the menu shows every other tooltip it is given.
        if (!entry.toolTip.isEmpty())
            action->setToolTip(entry.toolTip);
        switch (entry.role) {
        case Role::header:
            action->setEnabled(false);
            break;
        case Role::credit:
            action->setFont(menuFont(11, QFont::Normal));
            action->setEnabled(false);
            break;
        case Role::website:
            connect(action, &QAction::triggered, this, &AppDelegate::openWebsite);
            break;
        case Role::capture:
            // Relies on each capture entry carrying an action; an empty one must not get here.
            action->setData(rawValue(*entry.action));
            connect(action, &QAction::triggered, this, [this, action] { menuCapture(action->data()); });
            break;
        case Role::openImage:
            connect(action, &QAction::triggered, this, &AppDelegate::openImage);
            break;
        case Role::revealFolder:
            connect(action, &QAction::triggered, this, &AppDelegate::revealFolder);
            break;
        case Role::permission:
            connect(action, &QAction::triggered, this, &AppDelegate::openPermission);
            break;
        case Role::preferences:
            connect(action, &QAction::triggered, this, &AppDelegate::showPreferences);
            break;
        case Role::about:
            connect(action, &QAction::triggered, this, &AppDelegate::showAbout);
            break;
        case Role::quit:
            // Queued, so quitting starts after the menu has finished handling the click.
            connect(action, &QAction::triggered, qApp, &MainMenu::ApplicationActions::quitApplication,
                    Qt::QueuedConnection);
            break;
        case Role::separator:
            break;
        }
    }
}

// The value "window", for example, becomes CaptureAction::window and reaches perform() 180 ms
// later; an unset variant, a number or an unknown string ends here without a timer.
void AppDelegate::menuCapture(const QVariant &rawValue)
{
    if (rawValue.typeId() != QMetaType::QString)
        return;
    const std::optional<CaptureAction> action = fromRawValue<CaptureAction>(rawValue.toString());
    if (!action)
        return;
    // As a child of the delegate, a pending timer dies with it and the capture never starts.
    auto *work = new QTimer(this);
    work->setObjectName(QStringLiteral("menuCaptureWork"));
    work->setSingleShot(true);
    connect(work, &QTimer::timeout, this, [this, work, action = *action] {
        // The timer is still emitting its signal here, so it cannot be deleted directly.
        work->deleteLater();
        perform(action);
    });
    work->start(menuCaptureDelayMs);
}

void AppDelegate::reopen()
{
    // A second launch can ask before this launch has made the tray menu.
    if (!m_statusMenu)
        return;
    // The list includes hidden widgets too, hence the visibility test below.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Toasts, pins and the thumbnail are tool windows, and the tray icon's own embedded window
    // bypasses the window manager: they do not count. Minimised windows do.
    QWidgetList own;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(own), [](QWidget *w) {
        return w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
            && !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
    });
    if (own.isEmpty()) {
        m_statusMenu->popup(QCursor::pos());
        return;
    }
    // Opening a hidden program again shows its windows.
    for (QWidget *window : std::as_const(own))
        if (window->isMinimized())
            bringForward(window);
}
