#pragma once

#include <QObject>
#include <QTimer>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// glibc keeps freed memory for the next allocations; once large buffers are gone (an editor's
// images, a full-screen window's backing store, what the launch set up) this hands their pages
// back to the system.
inline void giveFreedMemoryBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The same once `object` and everything it owns are gone.
inline void giveFreedMemoryBackAfter(QObject *object)
{
    QObject::connect(object, &QObject::destroyed, [] { QTimer::singleShot(0, giveFreedMemoryBack); });
}
