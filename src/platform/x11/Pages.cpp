/*
 * Cuts the whole pages inside a memory range into 4 MiB bands and lets the global thread pool ask
 * the kernel to fault them in, blocking the caller until the last band is done.
 */
#include "platform/x11/Pages.h"

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// Enough bands to keep every core busy on a 4K frame.
constexpr std::uintptr_t bandBytes = 4 << 20;

struct Band {
    std::uintptr_t begin;
    std::uintptr_t end;
};

} // namespace

namespace Pages {

void populate(void* memory, qsizetype size)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(memory);
    // Rounded inwards, as madvise needs a page-aligned start: with 4096-byte pages, address 5000
    // and size 10000 give 8192 to 12288, one page. A range holding no whole page yields no bands.
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end = (first + std::uintptr_t(size)) / page * page;
    QList<Band> bands;
    for (std::uintptr_t at = begin; at < end; at += bandBytes)
        bands.append({at, std::min(at + bandBytes, end)});
    QtConcurrent::blockingMap(bands, [](const Band& band) {
        madvise(reinterpret_cast<void*>(band.begin), band.end - band.begin, MADV_POPULATE_WRITE);
    });
}

} // namespace Pages
