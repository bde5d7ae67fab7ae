// Windows of another process with known colours, and what the X11 capture tests share.
#pragma once

#include "AwaitFuture.h"
#include "capture/FrozenScreens.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

#include <stdexcept>

// One window of the helper program, as it reported it.
struct SolidWindow {
    QString title;
    QColor colour;
    quint32 id = 0;
    QRect client;   // native pixels of the root
};

// The helper program (SolidWindowsMain.cpp) with its windows, stopped when it goes out of scope.
class SolidWindows {
public:
    explicit SolidWindows(QList<SolidWindow> windows) : windows(std::move(windows))
    {
        QStringList args;
        for (const SolidWindow& w : this->windows)
            args << w.title << w.colour.name() << QString::number(w.client.x()) << QString::number(w.client.y())
                 << QString::number(w.client.width()) << QString::number(w.client.height());
        // The helper places its windows in native pixels, whatever scaling the test runs with.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SOLID_WINDOWS_PATH), args);
    }
    ~SolidWindows()
    {
        process.kill();
        process.waitForFinished();
    }

    // Waits for the helper's report of where its windows are.
    bool ready()
    {
        for (SolidWindow& w : windows) {
            while (!process.canReadLine())
                if (!process.waitForReadyRead(5000))
                    return false;
            const QStringList fields = QString::fromUtf8(process.readLine()).split(' ');
            w.id = fields[0].toUInt();
            w.client = QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt());
        }
        return true;
    }
    qint64 pid() const { return process.processId(); }

    QList<SolidWindow> windows;
    QProcess process;
};

template <typename T>
inline T resultOf(const QFuture<T>& future)
{
    if (!awaitFuture(future))
        throw std::runtime_error("the capture did not finish");
    return future.result();
}

inline QList<WindowCandidate> candidatesOf(const FrozenScreens& frozen, qint64 pid)
{
    QList<WindowCandidate> mine;
    for (const WindowCandidate& candidate : frozen.windows)
        if (candidate.window.processId == pid)
            mine.append(candidate);
    return mine;
}

// How many pixels of an area are not the colour.
inline int mismatches(const QImage& image, const QRect& area, const QColor& colour)
{
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            wrong += image.pixel(x, y) != colour.rgb();
    return wrong;
}
