/*
 * Makes a backing store allocate its buffer, notes the address and length of its image between
 * beginPaint and endPaint, then leaves the mapping of those pages to a pool thread.
 */
#include "platform/x11/WindowBuffer.h"

#include "platform/x11/Pages.h"

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QtConcurrent/QtConcurrentRun>

namespace WindowBuffer {

QFuture<void> prepare(QBackingStore *store, const QSize &size)
{
    store->resize(size);
    // The buffer is reachable only while painting; painting nothing sends nothing.
    store->beginPaint(QRegion());
    const QPaintDevice *device = store->paintDevice();
    const QImage *image = device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
    // constBits, because bits() would detach a shared image and give the address of a copy.
    void *memory = image ? const_cast<uchar *>(image->constBits()) : nullptr;
    const qsizetype bytes = image ? image->sizeInBytes() : 0;
    store->endPaint();
    if (!memory)
        return QtFuture::makeReadyFuture();
    // The task carries only an address and a length; it does not keep the buffer alive.
    return QtConcurrent::run([memory, bytes] { Pages::populate(memory, bytes); });
}

}
