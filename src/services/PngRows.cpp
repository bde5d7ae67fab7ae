#include "services/PngRows.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <cstring>

namespace {

// Rows of 32-bit pixels whose alpha byte can be read in place.
bool isArgb32(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Captures are opaque premultiplied ARGB, where RGB needs only the bytes reordered.
void argbToRgb(const uchar* source, int width, uchar* out)
{
    const auto* pixels = reinterpret_cast<const quint32*>(source);
    for (int x = 0; x < width; ++x) {
        const quint32 p = pixels[x];
        out[3 * x] = uchar(p >> 16);
        out[3 * x + 1] = uchar(p >> 8);
        out[3 * x + 2] = uchar(p);
    }
}

bool rowsOpaque(const QImage& image, int first, int count)
{
    if (isArgb32(image.format())) {
        for (int y = first; y < first + count; ++y) {
            const auto* pixels = reinterpret_cast<const quint32*>(image.constScanLine(y));
            quint32 all = 0xff000000u;
            for (int x = 0; x < image.width(); ++x)
                all &= pixels[x];
            if (all < 0xff000000u)
                return false;
        }
        return true;
    }
    const QImage rows = image.copy(0, first, image.width(), count).convertToFormat(QImage::Format_ARGB32);
    return rowsOpaque(rows, 0, count);
}

} // namespace

PngRows::PngRows(const QImage& image, bool alpha) : m_image(image), m_alpha(alpha) {}

void PngRows::convert(int first, int count, uchar* out) const
{
    const qsizetype bytes = rowBytes();
    if (!m_alpha && isArgb32(m_image.format())) {
        // Opaque pixels read the same premultiplied or not.
        for (int y = 0; y < count; ++y)
            argbToRgb(m_image.constScanLine(first + y), width(), out + y * bytes);
        return;
    }
    const QImage rows = m_image.copy(0, first, width(), count)
                            .convertToFormat(m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    for (int y = 0; y < count; ++y)
        std::memcpy(out + y * bytes, rows.constScanLine(y), size_t(bytes));
}

bool PngRows::isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    // Slices of about a megabyte keep every thread busy and stop soon after a first find.
    const int rowsPerSlice = std::max(1, int((1 << 20) / std::max<qsizetype>(image.bytesPerLine(), 1)));
    std::vector<int> starts;
    for (int y = 0; y < image.height(); y += rowsPerSlice)
        starts.push_back(y);
    if (starts.size() == 1)
        return rowsOpaque(image, 0, image.height());
    std::atomic<bool> transparent = false;
    QtConcurrent::blockingMap(starts, [&](int first) {
        if (!transparent.load(std::memory_order_relaxed)
            && !rowsOpaque(image, first, std::min(rowsPerSlice, image.height() - first)))
            transparent = true;
    });
    return !transparent;
}
