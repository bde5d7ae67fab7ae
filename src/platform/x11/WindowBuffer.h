#pragma once

#include <QFuture>

class QBackingStore;
class QSize;

// The memory a top-level window paints into.
namespace WindowBuffer {

// Makes the buffer of `store` for `size` now rather than at the first paint, and maps in all of
// its pages on the thread pool; the future ends when they are in. On X11 the buffer is made
// with a round trip, which waits until the server has copied any frame sent before; and the
// kernel's zeroing of fresh pages, one fault at a time, costs more than painting them. The
// window may paint meanwhile: mapping pages in leaves their content as it is.
QFuture<void> prepare(QBackingStore *store, const QSize &size);

}
