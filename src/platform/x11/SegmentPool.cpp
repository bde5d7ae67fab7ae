#include "platform/x11/SegmentPool.h"

#include "platform/x11/Pages.h"
#include "platform/x11/X11Error.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The segments out of every pool, by where they are mapped.
QMutex takenMutex;
QList<SegmentPool::Segment> taken;

void markTaken(const SegmentPool::Segment& segment)
{
    QMutexLocker lock(&takenMutex);
    taken.append(segment);
}

void unmarkTaken(const SegmentPool::Segment& segment)
{
    QMutexLocker lock(&takenMutex);
    taken.removeIf([&segment](const SegmentPool::Segment& out) { return out.memory == segment.memory; });
}

} // namespace

SegmentPool::SegmentPool(xcb_connection_t* connection, std::chrono::milliseconds idleTime)
    : m_connection(connection), m_idleRelease(idleTime, [this] { releaseWhenIdle(); })
{
}

SegmentPool::~SegmentPool()
{
    QMutexLocker lock(&m_mutex);
    releaseAllKept();
}

SegmentPool::Segment SegmentPool::take(qsizetype size)
{
    QMutexLocker lock(&m_mutex);
    if (!m_connection)
        throw X11Error(QStringLiteral("No hay conexión con el servidor X."));
    m_idle = false;
    m_idleRelease.touch();
    // The smallest that fits, so the large ones stay for large displays.
    auto best = m_kept.end();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (it->size >= size && (best == m_kept.end() || it->size < best->size))
            best = it;
    if (best != m_kept.end()) {
        const Segment found = *best;
        m_kept.erase(best);
        markTaken(found);
        return found;
    }

    Segment segment{shmget(IPC_PRIVATE, size, IPC_CREAT | 0600), nullptr, size, 0};
    void* memory = segment.id < 0 ? reinterpret_cast<void*>(-1) : shmat(segment.id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (segment.id >= 0)
            shmctl(segment.id, IPC_RMID, nullptr);
        throw X11Error(QStringLiteral("No hay memoria compartida para la captura."));
    }
    segment.memory = static_cast<uchar*>(memory);
    // The server would fault in and zero the fresh pages one by one as it writes the first frame.
    Pages::populate(memory, size);
    segment.attached = xcb_generate_id(m_connection);
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment.attached, segment.id, 0));
    // Marked for removal once both sides hold it, so it goes with its last user even after a crash.
    shmctl(segment.id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        throw X11Error(QStringLiteral("El servidor X no pudo usar la memoria compartida."));
    }
    markTaken(segment);
    return segment;
}

void SegmentPool::giveBack(const Segment& segment)
{
    unmarkTaken(segment);
    QMutexLocker lock(&m_mutex);
    // A second one of a size is left when a capture began while the previous one was still held.
    const bool sizeKept = std::ranges::any_of(m_kept, [&segment](const Segment& kept) { return kept.size == segment.size; });
    if (m_connection && !m_idle && !sizeKept)
        m_kept.append(segment);
    else
        release(segment);
}

void SegmentPool::disconnect()
{
    QMutexLocker lock(&m_mutex);
    releaseAllKept();
    m_connection = nullptr;
}

qsizetype SegmentPool::keptCount()
{
    QMutexLocker lock(&m_mutex);
    return m_kept.size();
}

bool SegmentPool::isTaken(const void* address)
{
    const auto* byte = static_cast<const uchar*>(address);
    QMutexLocker lock(&takenMutex);
    return std::ranges::any_of(taken, [byte](const Segment& segment) {
        return byte >= segment.memory && byte < segment.memory + segment.size;
    });
}

void SegmentPool::releaseWhenIdle()
{
    QMutexLocker lock(&m_mutex);
    releaseAllKept();
    m_idle = true;
}

void SegmentPool::releaseAllKept()
{
    for (const Segment& segment : std::as_const(m_kept))
        release(segment);
    m_kept.clear();
}

void SegmentPool::release(const Segment& segment)
{
    if (m_connection) {
        xcb_shm_detach(m_connection, segment.attached);
        xcb_flush(m_connection);
    }
    shmdt(segment.memory);
}
