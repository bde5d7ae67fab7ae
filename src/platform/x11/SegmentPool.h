#pragma once

#include <QList>
#include <QMutex>

#include <xcb/shm.h>

// MIT-SHM segments attached to one connection, which the X server writes captured pixels into.
// They are kept for the next capture and stay attached: a fresh segment costs the kernel's
// zeroing of every page, and one the server maps again costs a fault per page; either is
// several times the copy itself. Shared by the connection and the images made from it.
class SegmentPool {
public:
    struct Segment {
        int id = -1;
        uchar* memory = nullptr;
        qsizetype size = 0;
        xcb_shm_seg_t attached = 0;
    };

    explicit SegmentPool(xcb_connection_t* connection) : m_connection(connection) {}
    ~SegmentPool();

    // A segment of at least `size` bytes; throws X11Error when there is no shared memory.
    Segment take(qsizetype size);
    // Any thread.
    void giveBack(const Segment& segment);
    // The connection closes: nothing is attached any longer.
    void disconnect();

private:
    void release(const Segment& segment);

    QMutex m_mutex;
    xcb_connection_t* m_connection;
    QList<Segment> m_unused;
};
