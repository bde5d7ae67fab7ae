#include "services/PngRows.h"

#include <cstring>

namespace {

// Rows of 32-bit pixels whose alpha byte can be read in place.
bool isArgb32(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Captures are premultiplied ARGB, where an opaque pixel needs only its bytes reordered. The
// pixels ANDed together come back, whose alpha says whether all of them were opaque.
quint32 argbToRgb(const uchar* source, int width, uchar* out)
{
    const auto* pixels = reinterpret_cast<const quint32*>(source);
    quint32 all = 0xff000000u;
    for (int x = 0; x < width; ++x) {
        const quint32 p = pixels[x];
        all &= p;
        out[3 * x] = uchar(p >> 16);
        out[3 * x + 1] = uchar(p >> 8);
        out[3 * x + 2] = uchar(p);
    }
    return all;
}

bool opaque(quint32 all)
{
    return all >= 0xff000000u;
}

bool rowsOpaque(const QImage& argb32)
{
    const int width = argb32.width();
    quint32 all = 0xff000000u;
    for (int y = 0; y < argb32.height(); ++y) {
        const auto* pixels = reinterpret_cast<const quint32*>(argb32.constScanLine(y));
        for (int x = 0; x < width; ++x)
            all &= pixels[x];
    }
    return opaque(all);
}

} // namespace

PngRows::PngRows(const QImage& image, bool alpha) : m_image(image), m_alpha(alpha) {}

bool PngRows::convert(int first, int count, uchar* out) const
{
    const qsizetype bytes = rowBytes();
    if (!m_alpha && isArgb32(m_image.format())) {
        quint32 all = 0xff000000u;
        for (int y = 0; y < count; ++y)
            all &= argbToRgb(m_image.constScanLine(first + y), width(), out + y * bytes);
        return opaque(all);
    }
    const QImage rows = m_image.copy(0, first, width(), count);
    const QImage converted = rows.convertToFormat(m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    for (int y = 0; y < count; ++y)
        std::memcpy(out + y * bytes, converted.constScanLine(y), size_t(bytes));
    return m_alpha || !rows.hasAlphaChannel() || rowsOpaque(rows.convertToFormat(QImage::Format_ARGB32));
}
