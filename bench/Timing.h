#pragma once

// Wall-clock helpers the benchmarks share.

#include <QElapsedTimer>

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
