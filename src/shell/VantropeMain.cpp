#include "shell/VantropeMain.h"

#include "platform/dbus/SingleInstance.h"
#include "platform/x11/DisplayProbe.h"
#include "services/Exporter.h"
#include "shell/AppDelegate.h"
#include "shell/AppIcon.h"
#include "shell/CommandLine.h"
#include "shell/KeyNames.h"
#include "shell/QtTranslation.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// The raw arguments: QCoreApplication::arguments() drops what Qt takes for its own options.
QStringList processArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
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

} // namespace

namespace VantropeMain {

int main(int argc, char **argv, std::function<void(const QString &outputDirectory)> runSelfTest)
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
    const bool selfTest = CommandLine::valueAfter(arguments, u"--selftest").has_value();
    bool alone = !selfTest && instance.claim();
    if (!selfTest && !alone) {
        const auto file = CommandLine::valueAfter(arguments, u"--open");
        if (SingleInstance::forward(file ? QFileInfo(*file).absoluteFilePath() : QString()))
            return 0;
        // An owner that was quitting has given its name up by now: this launch takes it over.
        alone = instance.claim();
        if (!alone)
            complain(QStringLiteral("Vantrope ya está en marcha pero no responde; se abre otro"));
    }
    // Files dropped on other programs by a run that did not quit; another program's may still be
    // in use.
    if (alone)
        Exporter::clearTemporaryFolder();

    AppDelegate delegate(arguments);
    delegate.setSelfTestRunner(std::move(runSelfTest));
    QObject::connect(&instance, &SingleInstance::openRequested, &delegate,
                     [&delegate](const QString &path) { delegate.open({QUrl::fromLocalFile(path)}); });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}

} // namespace VantropeMain
