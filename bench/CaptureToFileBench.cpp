// Full-screen capture to a PNG file, on Xvfb servers of 3840x2160 and 1920x1080 that show the
// desktop image (DesktopImage.h) in a window of another process:
// - whole process: a fresh process starts, captures the display under the mouse, writes the
//   file and exits; wall time and peak resident memory of that process, median of several runs;
// - in the running program: capture and write again and again in one process (first and median);
// - screen grabbers installed on the machine (ImageMagick's import, scrot, maim) on the same
//   pixels, for comparison.
// It starts its own X servers, so it needs no display. Run: build-bench/bench/CaptureToFileBench
#include "DesktopImage.h"
#include "capture/ScreenCapture.h"
#include "services/Exporter.h"
#include "Await.h"
#include "Timing.h"
#include "XServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <vector>

extern char** environ;

namespace {

constexpr int processRuns = 7;
constexpr int inProcessRuns = 10;

bool captureToFile(const QString& path)
{
    const CaptureResult shot = await(ScreenCapture::captureDisplayUnderMouse());
    QString error;
    if (Exporter::write(shot.image, shot.pixelScale, path, &error))
        return true;
    std::fprintf(stderr, "write failed: %s\n", qPrintable(error));
    return false;
}

// The whole job of one fresh process.
int captureOnce(int argc, char** argv)
{
    QApplication app(argc, argv);
    return captureToFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

int captureRepeatedly(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    bool written = true;
    const double first = Timing::millisecondsOf([&] { written = captureToFile(path) && written; });
    const double later = Timing::medianMilliseconds(inProcessRuns, [&] { written = captureToFile(path) && written; });
    CaptureResult shot;
    const double capture = Timing::medianMilliseconds(inProcessRuns, [&] { shot = await(ScreenCapture::captureDisplayUnderMouse()); });
    const double encode = Timing::medianMilliseconds(inProcessRuns, [&] { written = Exporter::pngData(shot.image, shot.pixelScale) && written; });
    const double write = Timing::medianMilliseconds(inProcessRuns, [&] { written = Exporter::write(shot.image, shot.pixelScale, path) && written; });
    std::printf("  in the running program      %7.1f ms first, %7.1f ms median of %d later\n"
                "    (capture %.1f ms, PNG encode %.1f ms, encode and write to file %.1f ms)\n",
                first, later, inProcessRuns, capture, encode, write);
    return written ? 0 : 1;
}

// Covers the screen with the desktop image, as another program's window, until killed.
int showDesktop(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QSize size = QApplication::primaryScreen()->size();
    const QImage desktop = DesktopImage::make(size);
    struct View : QWidget {
        QImage image;
        void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
    } view;
    view.image = desktop;
    view.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    view.setGeometry(QRect(QPoint(0, 0), size));
    view.show();
    QTimer::singleShot(500, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}

struct Run {
    double ms = 0;
    double peakMiB = 0;
    bool ok = false;
};

// One child process, timed from start to exit, with its own peak memory.
Run spawnTimed(const QStringList& command, const QProcessEnvironment& environment)
{
    std::vector<QByteArray> args;
    for (const QString& arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> env;
    for (const QString& entry : environment.toStringList())
        env.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    Run run;
    pid_t pid = 0;
    QElapsedTimer timer;
    timer.start();
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakMiB = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Median time and peak memory of several runs of a command that writes `file`.
void report(const char* name, const QStringList& command, const QString& file, const QProcessEnvironment& environment)
{
    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < processRuns; ++i) {
        QFile::remove(file);
        const Run run = spawnTimed(command, environment);
        if (!run.ok || !QFileInfo::exists(file)) {
            std::printf("  %-27s did not run\n", name);
            return;
        }
        times.push_back(run.ms);
        peaks.push_back(run.peakMiB);
    }
    std::printf("  %-27s %7.1f ms %7.1f MiB peak %9lld bytes\n", name, Timing::median(times), Timing::median(peaks),
                qlonglong(QFileInfo(file).size()));
    std::fflush(stdout);
}

void measure(const QString& size)
{
    std::printf("%s\n", qPrintable(size));
    std::fflush(stdout);
    XServer server(size, {}, false);
    QProcess* desktop = server.start(QCoreApplication::applicationFilePath(), {"--show-desktop", "-platform", "xcb"});
    desktop->waitForReadyRead(30000);
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();
    const QString ours = dir.filePath("ours.png");
    report("whole process (ours)", {self, "--capture", ours, "-platform", "xcb"}, ours, server.environment());
    server.run(self, {"--capture-repeatedly", ours, "-platform", "xcb"});
    const QString theirs = dir.filePath("theirs.png");
    const struct {
        const char* name;
        QStringList command;
    } peers[] = {
        {"ImageMagick import", {"import", "-window", "root", theirs}},
        {"scrot", {"scrot", "--overwrite", theirs}},
        {"maim", {"maim", theirs}},
    };
    for (const auto& peer : peers) {
        if (QStandardPaths::findExecutable(peer.command.first()).isEmpty()) {
            std::printf("  %-27s not installed\n", peer.name);
            std::fflush(stdout);
        } else {
            report(peer.name, peer.command, theirs, server.environment());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--capture" && argc > 2)
        return captureOnce(argc, argv);
    if (mode == "--capture-repeatedly" && argc > 2)
        return captureRepeatedly(argc, argv);
    if (mode == "--show-desktop")
        return showDesktop(argc, argv);
    QCoreApplication app(argc, argv);
    std::printf("full-screen capture to a PNG file, medians of %d processes\n", processRuns);
    measure(QStringLiteral("3840x2160"));
    measure(QStringLiteral("1920x1080"));
    std::printf("targets at 4K: whole process <= 250 ms, in the running program <= 100 ms, peak <= 90 MiB\n");
    return 0;
}
