#pragma once

#include "platform/IdleRelease.h"

#include <QList>
#include <QMutex>

#include <xcb/shm.h>

#include <chrono>

// MIT-SHM segments attached to one connection, which the X server writes captured pixels into.
// A segment given back is kept for the next capture of that display while captures go on: a
// fresh segment costs the kernel's zeroing of every page, and one the server maps again costs a
// fault per page; either is several times the copy itself. One segment of a size is kept, and
// a short while after the last capture began the kept ones go back to the system, as do those
// given back later. Where the server takes a file (MIT-SHM 1.2) a segment is a memory file,
// which the kernel maps for the server many pages per fault. Shared by the connection and the
// images made from it.
class SegmentPool {
public:
    struct Segment {
        int id = -1;
        uchar* memory = nullptr;
        qsizetype size = 0;
        xcb_shm_seg_t attached = 0;
        // A memory file mapped in, rather than a System V segment.
        bool mapped = false;
    };

    static constexpr std::chrono::milliseconds defaultIdleTime{2000};

    // Asks the server, once, whether it takes memory files; `screen` is where captures come from.
    SegmentPool(xcb_connection_t* connection, const xcb_screen_t* screen,
                std::chrono::milliseconds idleTime = defaultIdleTime);
    ~SegmentPool();

    // A segment of at least `size` bytes; throws X11Error when there is no shared memory.
    Segment take(qsizetype size);
    // Any thread.
    void giveBack(const Segment& segment);
    // The connection closes: nothing is attached any longer.
    void disconnect();
    // How many segments wait for the next capture.
    qsizetype keptCount();

    // Whether `address` lies in a segment taken from any pool and not given back: the pixels of
    // a capture that still live in memory the X server writes into.
    static bool isTaken(const void* address);

private:
    Segment fromFile(qsizetype size);
    Segment fromSystemV(qsizetype size);
    void mapForServer(const Segment& segment);
    void releaseWhenIdle();
    // The caller holds the mutex.
    void releaseAllKept();
    void release(const Segment& segment);

    QMutex m_mutex;
    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen;
    bool m_takesFiles = false;
    QList<Segment> m_kept;
    bool m_idle = false;
    // Last, so it goes first: no release runs once the rest is being torn down.
    IdleRelease m_idleRelease;
};
