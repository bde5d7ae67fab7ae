#pragma once

// Wall-clock helpers the benchmarks share.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace Timing {

// How long one call of `work` takes, in milliseconds.
inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

inline double cpuMilliseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of the programs the process has started and that still run (a text recognition
// engine's), in milliseconds.
inline double runningChildrenCpuMilliseconds()
{
    double total = 0;
    const double tick = 1e3 / double(sysconf(_SC_CLK_TCK));
    const QDir threads(QStringLiteral("/proc/self/task"));
    for (const QString& thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(threads.filePath(thread + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(child)));
            if (child.isEmpty() || !stat.open(QIODevice::ReadOnly))
                continue;
            // Past the program's name in parentheses, from the state on: utime and stime are 11th and 12th.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            total += (fields.value(11).toDouble() + fields.value(12).toDouble()) * tick;
        }
    }
    return total;
}

// CPU time the whole process has used so far, all threads together, with that of the programs
// it started, in milliseconds.
inline double processCpuMilliseconds()
{
    return cpuMilliseconds(RUSAGE_SELF) + cpuMilliseconds(RUSAGE_CHILDREN) + runningChildrenCpuMilliseconds();
}

// The middle value; for an even count, the mean of the middle two.
inline double median(std::vector<double> values)
{
    std::ranges::sort(values);
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The median time of `runs` calls of `work`, in milliseconds.
inline double medianMilliseconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(millisecondsOf(work));
    return median(times);
}

} // namespace Timing
