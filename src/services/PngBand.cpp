#include "services/PngBand.h"

#include "services/PngFilter.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

// Level 6 with these filters packs a screenshot a little smaller than libpng's defaults do, at
// a fraction of their time; higher levels cost several times more for a few per cent. Its match
// search stops after 32 candidates instead of 128, after 8 once a match of 4 bytes is found, and
// looks for a longer one only after a match shorter than 8: on a 4K desktop, a third less time
// than the level's own settings for 3 % more bytes, still fewer than libpng's defaults give.
constexpr int kLevel = 6;
constexpr int kGoodLength = 4;
constexpr int kMaxLazy = 8;
constexpr int kNiceLength = 128;
constexpr int kMaxChain = 32;
constexpr char kZlibHeader[] = {'\x78', '\x9c'};
constexpr int kWindow = 32768;
// Rows are converted, filtered and deflated this many bytes at a time.
constexpr qsizetype kBatchBytes = 64 * 1024;

class Deflater {
public:
    Deflater()
    {
        m_started = deflateInit2(&m_stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        m_ok = m_started && deflateTune(&m_stream, kGoodLength, kMaxLazy, kNiceLength, kMaxChain) == Z_OK;
    }
    ~Deflater()
    {
        if (m_started)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool ok() const { return m_ok; }

    void prime(const uchar* data, qsizetype size)
    {
        const qsizetype kept = std::min<qsizetype>(size, kWindow);
        m_ok = m_ok && deflateSetDictionary(&m_stream, data + size - kept, uInt(kept)) == Z_OK;
    }

    // Deflates `data`, flushing as `flush` says, and appends the output to `out`.
    void deflate(const uchar* data, qsizetype size, int flush, QByteArray& out)
    {
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = uInt(size);
        while (m_ok) {
            if (out.capacity() - out.size() < 4096)
                out.reserve(std::max<qsizetype>(out.capacity() * 2, 64 * 1024));
            const qsizetype written = out.size();
            const qsizetype space = out.capacity() - written;
            out.resize(out.capacity());
            m_stream.next_out = reinterpret_cast<Bytef*>(out.data() + written);
            m_stream.avail_out = uInt(space);
            const int result = ::deflate(&m_stream, flush);
            out.resize(written + space - m_stream.avail_out);
            if (result == Z_STREAM_END)
                return;
            m_ok = result == Z_OK || result == Z_BUF_ERROR;
            // Done once the input is taken and the output had room to spare.
            if (m_stream.avail_in == 0 && m_stream.avail_out > 0 && flush != Z_FINISH)
                return;
        }
    }

private:
    z_stream m_stream{};
    bool m_started = false;
    bool m_ok = false;
};

} // namespace

PngBand PngBand::compress(const PngRows& rows, int first, int end, std::atomic<bool>& notOpaque)
{
    PngBand band;
    const qsizetype rowBytes = rows.rowBytes();
    const qsizetype filteredRow = rowBytes + 1;
    PngFilter filter(int(rowBytes), rows.bytesPerPixel());
    Deflater deflater;
    // Row 0 holds the row above the batch; the batch follows.
    const int batch = int(std::clamp<qsizetype>(kBatchBytes / rowBytes, 1, end - first));
    std::vector<uchar> pixels(size_t(rowBytes) * (batch + 1));
    std::vector<uchar> filtered(size_t(filteredRow) * batch);

    if (first == 0) {
        band.deflated.append(kZlibHeader, sizeof kZlibHeader);
    } else {
        // The filtered rows that end just before this band and fill the window, and the row above them.
        const int before = int(std::min<qsizetype>(first, (kWindow + filteredRow - 1) / filteredRow));
        const int from = first - before;
        const int above = from > 0 ? 1 : 0;
        std::vector<uchar> raw(size_t(rowBytes) * (before + above));
        if (!rows.convert(from - above, before + above, raw.data()))
            notOpaque = true;
        std::vector<uchar> dictionary(size_t(filteredRow) * before);
        for (int i = 0; i < before; ++i) {
            const uchar* row = raw.data() + (i + above) * rowBytes;
            std::memcpy(dictionary.data() + i * filteredRow, filter.filter(row, i + above ? row - rowBytes : nullptr),
                        size_t(filteredRow));
        }
        deflater.prime(dictionary.data(), qsizetype(dictionary.size()));
        std::memcpy(pixels.data(), raw.data() + (before + above - 1) * rowBytes, size_t(rowBytes));
    }
    band.deflated.reserve(std::max<qsizetype>(rowBytes * (end - first) / 8, 4096));

    const bool last = end == rows.height();
    for (int y = first; y < end && deflater.ok(); y += batch) {
        const int count = std::min(batch, end - y);
        uchar* current = pixels.data() + rowBytes;
        if (notOpaque.load(std::memory_order_relaxed) || !rows.convert(y, count, current)) {
            notOpaque = true;
            return band;
        }
        for (int i = 0; i < count; ++i) {
            const uchar* row = current + i * rowBytes;
            std::memcpy(filtered.data() + i * filteredRow, filter.filter(row, y + i > 0 ? row - rowBytes : nullptr),
                        size_t(filteredRow));
        }
        const qsizetype size = filteredRow * count;
        band.adler = quint32(adler32(band.adler, filtered.data(), uInt(size)));
        band.length += size;
        const bool ends = y + count == end;
        deflater.deflate(filtered.data(), size, !ends ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH, band.deflated);
        std::memcpy(pixels.data(), current + (count - 1) * rowBytes, size_t(rowBytes));
    }
    band.ok = deflater.ok();
    return band;
}
