#pragma once

#include "services/PngRows.h"

#include <QByteArray>

#include <atomic>

// One horizontal band of an image's PNG data, filtered and deflated apart from the others so
// that bands can be made on several threads and then joined into one zlib stream, as parallel
// gzip tools do. A band starts from the 32 KiB of filtered data before it, so its matches reach
// back across the join just as in a stream made in one go; it ends on a byte boundary with an
// empty stored block, and the last band ends the stream. The first band leads with the zlib
// header; the caller closes the stream with the Adler-32 of the whole.
struct PngBand {
    QByteArray deflated;
    // Adler-32 of this band's filtered bytes alone, and how many there are.
    quint32 adler = 1;
    qint64 length = 0;
    bool ok = false;

    // Rows [first, end) of the image; `last` when end is the image's height. Rows read as RGB
    // that turn out not to be opaque set `notOpaque` and leave the band unfinished; so does any
    // other band that finds it set, since the image must be read as RGBA instead.
    static PngBand compress(const PngRows& rows, int first, int end, std::atomic<bool>& notOpaque);
};
