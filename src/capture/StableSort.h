#pragma once

#include <QList>

#include <algorithm>
#include <utility>

// Bottom-up merge sort that only ever asks less(right, left) to take from the right run, so it
// is stable, stays in bounds and ends whatever the comparator answers, also for one that is no
// strict weak ordering (where std::sort and std::stable_sort are undefined).
template <typename T, typename Less>
QList<T> stableSorted(QList<T> items, Less less)
{
    const qsizetype count = items.size();
    QList<T> merged(count);
    for (qsizetype run = 1; run < count; run *= 2) {
        for (qsizetype start = 0; start < count; start += 2 * run) {
            const qsizetype middle = std::min(start + run, count);
            const qsizetype end = std::min(start + 2 * run, count);
            qsizetype left = start, right = middle, out = start;
            while (left < middle && right < end)
                merged[out++] = less(items[right], items[left]) ? std::move(items[right++])
                                                                : std::move(items[left++]);
            while (left < middle)
                merged[out++] = std::move(items[left++]);
            while (right < end)
                merged[out++] = std::move(items[right++]);
        }
        std::swap(items, merged);
    }
    return items;
}
