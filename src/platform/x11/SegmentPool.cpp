#include "platform/x11/SegmentPool.h"

#include "platform/x11/Pages.h"
#include "platform/x11/X11Error.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

const QString noSharedMemory = QStringLiteral("No hay memoria compartida para la captura.");
const QString serverRefused = QStringLiteral("El servidor X no pudo usar la memoria compartida.");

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

SegmentPool::SegmentPool(xcb_connection_t* connection, const xcb_screen_t* screen, std::chrono::milliseconds idleTime)
    : m_connection(connection), m_screen(screen), m_idleRelease(idleTime, [this] { releaseWhenIdle(); })
{
    // Files came with MIT-SHM 1.2.
    if (xcb_shm_query_version_reply_t* version =
            xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr)) {
        m_takesFiles = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
        std::free(version);
    }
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
    const Segment segment = m_takesFiles ? fromFile(size) : fromSystemV(size);
    markTaken(segment);
    return segment;
}

SegmentPool::Segment SegmentPool::fromFile(qsizetype size)
{
    const int file = memfd_create("vantrope-capture", MFD_CLOEXEC);
    void* memory = MAP_FAILED;
    if (file >= 0 && ftruncate(file, size) == 0)
        memory = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        if (file >= 0)
            close(file);
        throw X11Error(noSharedMemory);
    }
    // The server would fault in and zero the fresh pages one by one as it writes the first frame.
    Pages::populate(memory, size);
    const Segment segment{-1, static_cast<uchar*>(memory), size, xcb_generate_id(m_connection), true};
    // The connection closes the file once it has sent it; the mapping keeps the memory.
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_shm_attach_fd_checked(m_connection, segment.attached, file, 0));
    if (error) {
        std::free(error);
        munmap(memory, size_t(size));
        throw X11Error(serverRefused);
    }
    mapForServer(segment);
    return segment;
}

SegmentPool::Segment SegmentPool::fromSystemV(qsizetype size)
{
    Segment segment{shmget(IPC_PRIVATE, size, IPC_CREAT | 0600), nullptr, size, 0, false};
    void* memory = segment.id < 0 ? reinterpret_cast<void*>(-1) : shmat(segment.id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (segment.id >= 0)
            shmctl(segment.id, IPC_RMID, nullptr);
        throw X11Error(noSharedMemory);
    }
    segment.memory = static_cast<uchar*>(memory);
    Pages::populate(memory, size);
    segment.attached = xcb_generate_id(m_connection);
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment.attached, segment.id, 0));
    // Marked for removal once both sides hold it, so it goes with its last user even after a crash.
    shmctl(segment.id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        throw X11Error(serverRefused);
    }
    return segment;
}

// Writing, the server maps a fresh file one page per fault: for a 4K frame about as long as the
// capture itself. A read makes the kernel map the pages around the one read as well (16 by
// default), so the server first reads one pixel of every 64 KiB, a column of an image 64 KiB
// wide, into a pixmap of its own. Nothing waits for it: the capture that follows comes after.
void SegmentPool::mapForServer(const Segment& segment)
{
    constexpr int columnStride = 64 * 1024;
    // At most 4 bytes a pixel, so the image read never reaches past the segment.
    constexpr uint16_t width = columnStride / 4;
    const auto rows = uint16_t(std::min<qsizetype>(segment.size / columnStride, UINT16_MAX));
    if (rows == 0)
        return;
    const xcb_pixmap_t column = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, m_screen->root_depth, column, m_screen->root, 1, rows);
    const xcb_gcontext_t context = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, context, column, 0, nullptr);
    xcb_shm_put_image(m_connection, column, context, width, rows, 0, 0, 1, rows, 0, 0, m_screen->root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment.attached, 0);
    xcb_free_gc(m_connection, context);
    xcb_free_pixmap(m_connection, column);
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
    if (segment.mapped)
        munmap(segment.memory, size_t(segment.size));
    else
        shmdt(segment.memory);
}
