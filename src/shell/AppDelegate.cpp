#include "shell/AppDelegate.h"

#include "services/HUD.h"
#include "services/Settings.h"
#include "shell/CommandLine.h"

#include <QFileInfo>

namespace {

QPointer<AppDelegate> sharedDelegate;

} // namespace

AppDelegate::AppDelegate(QStringList arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(std::move(arguments))
{
}

AppDelegate::~AppDelegate() = default;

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
    Settings::shared().setShortcutPresetHook([] {
        if (const QPointer<AppDelegate> delegate = AppDelegate::shared())
            delegate->registerShortcuts();
    });
    registerShortcuts();

    if (const auto folder = CommandLine::valueAfter(m_arguments, u"--selftest")) {
        if (m_runSelfTest)
            m_runSelfTest(QFileInfo(*folder).absoluteFilePath());
        return;
    }
    if (const auto file = CommandLine::valueAfter(m_arguments, u"--open"))
        openImageFile(QFileInfo(*file).absoluteFilePath());

    Settings &settings = Settings::shared();
    if (!settings.hasLaunchedBefore()) {
        settings.setHasLaunchedBefore(true);
        HUD::show(QStringLiteral("Vantrope está en la barra de menús"), QStringLiteral("sparkles"));
    }
}

void AppDelegate::registerShortcuts()
{
    m_failedShortcuts.clear();
    emit shortcutsRegistered();
}
