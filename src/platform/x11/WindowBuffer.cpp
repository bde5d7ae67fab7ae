#include "platform/x11/WindowBuffer.h"

#include <QBackingStore>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// Enough bands to keep every core busy on a 4K buffer.
constexpr std::uintptr_t bandBytes = 4 << 20;

struct Band {
    std::uintptr_t begin;
    std::uintptr_t end;
};

// The whole pages of the image's memory, in bands.
QList<Band> pageBands(const QImage &image)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(image.constBits());
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end = (first + std::uintptr_t(image.sizeInBytes())) / page * page;
    QList<Band> list;
    for (std::uintptr_t at = begin; at < end; at += bandBytes)
        list.append({at, std::min(at + bandBytes, end)});
    return list;
}

}

namespace WindowBuffer {

QFuture<void> prepare(QBackingStore *store, const QSize &size)
{
    store->resize(size);
    // The buffer is reachable only while painting; painting nothing sends nothing.
    store->beginPaint(QRegion());
    const QPaintDevice *device = store->paintDevice();
    QList<Band> bands = device && device->devType() == QInternal::Image
        ? pageBands(*static_cast<const QImage *>(device))
        : QList<Band>();
    store->endPaint();
    if (bands.isEmpty())
        return QtFuture::makeReadyFuture();
    return QtConcurrent::run([bands = std::move(bands)]() mutable {
        // Where the kernel cannot do it (before Linux 5.14) the first paint faults them in.
        QtConcurrent::blockingMap(bands, [](const Band &band) {
            madvise(reinterpret_cast<void *>(band.begin), band.end - band.begin, MADV_POPULATE_WRITE);
        });
    });
}

}
