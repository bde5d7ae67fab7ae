#include "shell/VantropeMain.h"

#include "platform/FreedMemory.h"
#include "platform/dbus/SingleInstance.h"
#include "platform/x11/DisplayProbe.h"
#include "services/Exporter.h"
#include "services/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/AppIcon.h"
#include "shell/CommandLine.h"
#include "shell/KeyNames.h"
#include "shell/QtTranslation.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The raw arguments: QCoreApplication::arguments() drops what Qt takes for its own options.
// The file after "--open" goes on as its file URL, so a name that is not valid UTF-8 keeps
// its bytes.
QStringList processArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const qsizetype open = arguments.indexOf(QStringLiteral("--open"));
    if (open >= 0 && open + 1 < argc)
        arguments[open + 1] = CommandLine::fileUrl(argv[open + 1]).toString(QUrl::FullyEncoded);
    return arguments;
}

void complain(const QString &message)
{
    std::fprintf(stderr, "vantrope: %s\n", qPrintable(message));
}

int renderIcon(const QString &folder)
{
    QString error;
    if (AppIcon::writeIconset(folder, &error))
        return 0;
    complain(error);
    return 1;
}

// Without an X server the windowing layer would abort; say why instead.
bool hasDisplay(const QStringList &arguments)
{
    const QString platform = CommandLine::valueAfter(arguments, u"-platform")
                                 .value_or(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return true;
    return displayReachable(CommandLine::valueAfter(arguments, u"-display").value_or(QString()).toLocal8Bit());
}

// A later launch hands its request to the program that owns the bus name and ends with the
// status given; nothing when this process is to run as the program: it owns the name, taken
// over from an owner that was quitting, or there is no session bus.
std::optional<int> handOver(SingleInstance &instance, const QStringList &arguments)
{
    const auto file = CommandLine::valueAfter(arguments, u"--open");
    const QUrl url = file ? QUrl(*file) : QUrl();
    // Launches racing for a name just given up may find it taken again: a few rounds settle it.
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        if (instance.claim())
            return std::nullopt;
        switch (SingleInstance::forward(url)) {
        case SingleInstance::Handover::delivered:
            return 0;
        case SingleInstance::Handover::noAnswer:
            complain(QStringLiteral("Vantrope ya está en marcha pero no responde; ciérralo y vuelve a abrirlo"));
            return 1;
        case SingleInstance::Handover::ownerGone:
            break;
        }
    }
    complain(QStringLiteral("Vantrope ya está en marcha pero no se le pudo pasar la petición"));
    return 1;
}

} // namespace

namespace VantropeMain {

int main(int argc, char **argv, std::function<void(Settings &settings, const QString &outputDirectory)> runSelfTest)
{
    const QStringList arguments = processArguments(argc, argv);
    if (const auto folder = CommandLine::valueAfter(arguments, u"--render-icon"))
        return renderIcon(*folder);
    if (!hasDisplay(arguments)) {
        complain(QStringLiteral("no se encuentra ningún servidor X (revisa DISPLAY); Vantrope necesita una sesión X11"));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrope"));
    QApplication::setApplicationVersion(QStringLiteral(VANTROPE_VERSION));
    // The program lives in the tray: closing the last editor must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(AppIcon::windowIcon());

    if (!QtTranslation::installSpanish(app))
        complain(QStringLiteral("no se encuentra la traducción de Qt al español (paquete qt6-translations-l10n); "
                                "sus diálogos saldrán en inglés"));
    // Installed after Qt's, so its key names win.
    KeyNames keyNames;
    QApplication::installTranslator(&keyNames);

    // A second launch hands its file, or only a reopen, to the running program. A self-test
    // run stands apart.
    SingleInstance instance;
    if (!CommandLine::valueAfter(arguments, u"--selftest")) {
        if (const std::optional<int> status = handOver(instance, arguments))
            return *status;
        // This is the one program running: what a run that did not quit left behind of the
        // files dropped on other programs can go.
        Exporter::clearTemporaryFolder();
    }

    // The settings are read, and the delegate made, as the launch's first step inside the event
    // loop: a store that cannot be written then says so after the launch's own toasts, which
    // would otherwise take its place.
    std::unique_ptr<AppDelegate> delegate;
    QTimer::singleShot(0, &app, [&] {
        // The one place that reads the user's settings; everything else is handed them.
        Settings &settings = Settings::shared();
        delegate = std::make_unique<AppDelegate>(settings, arguments);
        delegate->setSelfTestRunner([&settings, &runSelfTest](const QString &folder) { runSelfTest(settings, folder); });
        AppDelegate *target = delegate.get();
        QObject::connect(&instance, &SingleInstance::openRequested, target,
                         [target](const QUrl &file) { target->open({file}); });
        QObject::connect(&instance, &SingleInstance::reopenRequested, target, &AppDelegate::reopen);
        target->applicationDidFinishLaunching();
    });
    // What the launch took for a while (settings, menus, icons) goes back before the program
    // waits in the tray.
    QTimer::singleShot(0, &app, giveFreedMemoryBack);
    return app.exec();
}

} // namespace VantropeMain
