#include "platform/x11/SegmentPool.h"

#include "platform/x11/Pages.h"
#include "platform/x11/X11Error.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace {

// Enough for every display of a freeze and one window.
constexpr qsizetype kept = 4;

} // namespace

SegmentPool::~SegmentPool()
{
    for (const Segment& segment : std::as_const(m_unused))
        release(segment);
}

SegmentPool::Segment SegmentPool::take(qsizetype size)
{
    QMutexLocker lock(&m_mutex);
    if (!m_connection)
        throw X11Error(QStringLiteral("No hay conexión con el servidor X."));
    // The smallest that fits, so the large ones stay for large displays.
    auto best = m_unused.end();
    for (auto it = m_unused.begin(); it != m_unused.end(); ++it)
        if (it->size >= size && (best == m_unused.end() || it->size < best->size))
            best = it;
    if (best != m_unused.end()) {
        const Segment found = *best;
        m_unused.erase(best);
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
    return segment;
}

void SegmentPool::giveBack(const Segment& segment)
{
    QMutexLocker lock(&m_mutex);
    if (m_connection && m_unused.size() < kept)
        m_unused.append(segment);
    else
        release(segment);
}

void SegmentPool::disconnect()
{
    QMutexLocker lock(&m_mutex);
    for (const Segment& segment : std::as_const(m_unused))
        release(segment);
    m_unused.clear();
    m_connection = nullptr;
}

void SegmentPool::release(const Segment& segment)
{
    if (m_connection) {
        xcb_shm_detach(m_connection, segment.attached);
        xcb_flush(m_connection);
    }
    shmdt(segment.memory);
}
