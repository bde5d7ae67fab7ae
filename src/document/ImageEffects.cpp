#include "document/ImageEffects.h"

#include <QColorSpace>
#include <QRect>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ImageEffects {
namespace {

// Below these many bytes of image, starting threads costs more than they save (measured with
// bench/AnnotationDrawingBench: a 800x500 blur and a 1280x800 pixelation are no faster threaded).
constexpr qsizetype blurThreadedFrom = 2 * 1024 * 1024;
constexpr qsizetype pixelateThreadedFrom = 6 * 1024 * 1024;

// Work is cut into independent slices (rows, column strips or block bands), so the result never
// depends on how many threads ran them.
template <typename Fn>
void forEachSlice(int count, Threads threads, qsizetype bytes, qsizetype threadedFrom, Fn fn)
{
    if (threads == Threads::one || bytes < threadedFrom || count < 2) {
        fn(0, count);
        return;
    }
    const int slices = std::min(count, std::max(1, QThread::idealThreadCount()) * 4);
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(slices);
    for (int i = 0; i < slices; ++i)
        ranges.emplace_back(int(qint64(count) * i / slices), int(qint64(count) * (i + 1) / slices));
    QtConcurrent::blockingMap(ranges, [&fn](const std::pair<int, int> &r) { fn(r.first, r.second); });
}

QImage workingCopyFormat(const QImage &source)
{
    if (source.format() == QImage::Format_Alpha8 || source.format() == QImage::Format_ARGB32_Premultiplied)
        return source;
    return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage blankLike(const QImage &source, QImage::Format format)
{
    QImage result(source.size(), format);
    result.setColorSpace(source.colorSpace()); // an image without one is taken as sRGB anyway
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

// Widths of three successive box blurs whose combination approximates a Gaussian of `sigma`
// (W. Wells, "Efficient synthesis of Gaussian filters by cascaded uniform filters", 1986).
std::array<int, 3> boxRadii(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
        / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// The blur runs down strips of this many bytes (16 colour pixels or 64 alpha pixels) at once:
// each step of a box then adds and subtracts whole rows of the strip, which the compiler turns
// into vector instructions, so the cost per pixel does not depend on the radius.
constexpr int stripBytes = 64;

// A fixed-size copy compiles to a few vector moves; only the last strip needs the other one.
inline void copyRow(uint8_t *to, const uint8_t *from, int bytes)
{
    if (bytes == stripBytes)
        std::memcpy(to, from, stripBytes);
    else
        std::memcpy(to, from, bytes);
}

// The box sums vectorise twice as wide with AVX2; where the processor has it is decided once,
// when the program loads.
#if defined(__GNUC__) && defined(__x86_64__)
#define WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDEST_VECTORS
#endif

// One box blur of radius r down `length` rows of `bytes` bytes, edge rows repeated.
WIDEST_VECTORS void boxRows(const uint8_t *in, qsizetype inStride, uint8_t *out, qsizetype outStride,
                            int length, int bytes, int r)
{
    if (r <= 0) {
        for (int i = 0; i < length; ++i)
            std::memcpy(out + i * outStride, in + i * inStride, bytes);
        return;
    }
    const float inverse = 1.0f / float(2 * r + 1);
    const auto row = [&](int i) { return in + std::clamp(i, 0, length - 1) * inStride; };
    alignas(64) int32_t sum[stripBytes] = {};
    for (int i = -r; i <= r; ++i) {
        const uint8_t *source = row(i);
        for (int b = 0; b < bytes; ++b)
            sum[b] += source[b];
    }
    // A narrower last strip runs the full width on zeros beyond `bytes`; the fixed trip count
    // is what lets the loop vectorise.
    alignas(64) uint8_t entering[stripBytes] = {};
    alignas(64) uint8_t leaving[stripBytes] = {};
    alignas(64) uint8_t mean[stripBytes];
    for (int i = 0; i < length; ++i) {
        copyRow(entering, row(i + r + 1), bytes);
        copyRow(leaving, row(i - r), bytes);
        for (int b = 0; b < stripBytes; ++b) {
            mean[b] = uint8_t(float(sum[b]) * inverse + 0.5f);
            sum[b] += int32_t(entering[b]) - int32_t(leaving[b]);
        }
        copyRow(out + i * outStride, mean, bytes);
    }
}

bool isZero(const uint8_t *row, int bytes)
{
    // Through a copy of the full width, as in boxRows, so that the loop vectorises.
    alignas(64) uint8_t copy[stripBytes] = {};
    copyRow(copy, row, bytes);
    uint8_t any = 0;
    for (int b = 0; b < stripBytes; ++b)
        any |= copy[b];
    return any == 0;
}

// The three boxes down one strip, read from and written back to `strip`. Only the rows from
// the first to the last that is not all zero, and as far around them as the boxes reach, can
// change: zeros beyond stay zero, and edge rows repeated there are zeros as well.
void blurStrip(uint8_t *strip, qsizetype stride, int length, int bytes, const std::array<int, 3> &radii,
               std::vector<uint8_t> &scratch)
{
    int top = 0;
    while (top < length && isZero(strip + top * stride, bytes))
        ++top;
    if (top == length)
        return;
    int bottom = length - 1;
    while (isZero(strip + bottom * stride, bytes))
        --bottom;
    const int reach = radii[0] + radii[1] + radii[2] + 1;
    top = std::max(0, top - reach);
    bottom = std::min(length - 1, bottom + reach);
    strip += top * stride;
    length = bottom - top + 1;

    scratch.resize(size_t(length) * stripBytes * 2);
    uint8_t *first = scratch.data();
    uint8_t *second = first + size_t(length) * stripBytes;
    boxRows(strip, stride, first, stripBytes, length, bytes, radii[0]);
    boxRows(first, stripBytes, second, stripBytes, length, bytes, radii[1]);
    boxRows(second, stripBytes, strip, stride, length, bytes, radii[2]);
}

// Writes the transpose of the pixels of `area` (columns across, rows down) of `from`: pixel
// (r, c) of `from`, in row r and column c, becomes pixel (c, r) of `to`.
template <typename Pixel>
void transposeScalar(const uint8_t *from, qsizetype fromStride, uint8_t *to, qsizetype toStride, QRect area)
{
    for (int r = area.top(); r <= area.bottom(); ++r) {
        const auto *const row = reinterpret_cast<const Pixel *>(from + r * fromStride);
        for (int c = area.left(); c <= area.right(); ++c)
            reinterpret_cast<Pixel *>(to + c * toStride)[r] = row[c];
    }
}

// Transposes 8 x 8 bytes held as eight words, a row each, least significant byte first
// (Hacker's Delight, 7-3): blocks of 1, 2 and then 4 bytes trade places across the diagonal.
std::array<uint64_t, 8> transpose8x8(std::array<uint64_t, 8> rows)
{
    const auto trade = [&rows](int a, int b, int shift, uint64_t mask) {
        const uint64_t t = ((rows[a] >> shift) ^ rows[b]) & mask;
        rows[b] ^= t;
        rows[a] ^= t << shift;
    };
    constexpr uint64_t bytes = 0x00FF00FF00FF00FFull, pairs = 0x0000FFFF0000FFFFull, quads = 0x00000000FFFFFFFFull;
    trade(0, 1, 8, bytes), trade(2, 3, 8, bytes), trade(4, 5, 8, bytes), trade(6, 7, 8, bytes);
    trade(0, 2, 16, pairs), trade(1, 3, 16, pairs), trade(4, 6, 16, pairs), trade(5, 7, 16, pairs);
    trade(0, 4, 32, quads), trade(1, 5, 32, quads), trade(2, 6, 32, quads), trade(3, 7, 32, quads);
    return rows;
}

// The transpose of the top left `blocks` of 8 x 8 bytes of `from`, a word at a time.
void transposeBlocks(const uint8_t *from, qsizetype fromStride, uint8_t *to, qsizetype toStride, QSize blocks)
{
    for (int br = 0; br < blocks.height(); ++br) {
        for (int bc = 0; bc < blocks.width(); ++bc) {
            const uint8_t *const source = from + 8 * br * fromStride + 8 * bc;
            uint8_t *const target = to + 8 * bc * toStride + 8 * br;
            std::array<uint64_t, 8> words;
            for (int k = 0; k < 8; ++k)
                std::memcpy(&words[k], source + k * fromStride, 8);
            words = transpose8x8(words);
            for (int k = 0; k < 8; ++k)
                std::memcpy(target + k * toStride, &words[k], 8);
        }
    }
}

// The transpose of `rows` x `columns` pixels of `from` into `to`.
template <typename Pixel>
void transpose(const uint8_t *from, qsizetype fromStride, uint8_t *to, qsizetype toStride, int rows, int columns)
{
    if constexpr (sizeof(Pixel) == 1 && std::endian::native == std::endian::little) {
        const QSize blocks(columns / 8, rows / 8);
        transposeBlocks(from, fromStride, to, toStride, blocks);
        const int right = 8 * blocks.width();
        const int bottom = 8 * blocks.height();
        transposeScalar<Pixel>(from, fromStride, to, toStride, QRect(right, 0, columns - right, rows));
        transposeScalar<Pixel>(from, fromStride, to, toStride, QRect(0, bottom, right, rows - bottom));
    } else {
        transposeScalar<Pixel>(from, fromStride, to, toStride, QRect(0, 0, columns, rows));
    }
}

template <int C>
void blurImage(QImage &image, const std::array<int, 3> &radii, Threads threads)
{
    using Pixel = std::conditional_t<C == 1, uint8_t, uint32_t>;
    constexpr int pixelsPerStrip = stripBytes / C;
    const int width = image.width();
    const int height = image.height();
    const qsizetype bytes = qsizetype(width) * height * C;
    uint8_t *const bits = image.bits(); // detached once here, not in every thread
    const qsizetype stride = image.bytesPerLine();

    // Across: a band of rows is transposed so that its columns become the rows of a strip.
    const int bands = (height + pixelsPerStrip - 1) / pixelsPerStrip;
    forEachSlice(bands, threads, bytes, blurThreadedFrom, [&](int first, int last) {
        std::vector<uint8_t> strip(size_t(width) * stripBytes);
        std::vector<uint8_t> scratch;
        for (int band = first; band < last; ++band) {
            const int y0 = band * pixelsPerStrip;
            const int count = std::min(pixelsPerStrip, height - y0);
            uint8_t *const band0 = bits + y0 * stride;
            transpose<Pixel>(band0, stride, strip.data(), stripBytes, count, width);
            blurStrip(strip.data(), stripBytes, width, count * C, radii, scratch);
            transpose<Pixel>(strip.data(), stripBytes, band0, stride, width, count);
        }
    });

    // Down: a strip of columns is blurred in place, row by row.
    const int strips = (width + pixelsPerStrip - 1) / pixelsPerStrip;
    forEachSlice(strips, threads, bytes, blurThreadedFrom, [&](int first, int last) {
        std::vector<uint8_t> scratch;
        for (int s = first; s < last; ++s) {
            const int x0 = s * pixelsPerStrip;
            const int count = std::min(pixelsPerStrip, width - x0);
            blurStrip(bits + x0 * C, stride, height, count * C, radii, scratch);
        }
    });
}

// Adds `count` bytes to as many sums. The rows never overlap the sums, and runs of a fixed length
// are what the compiler vectorises at -O2.
void addRow(const uint8_t *__restrict bytes, uint32_t *__restrict sums, int count)
{
    constexpr int run = 64;
    int i = 0;
    for (; i + run <= count; i += run)
        for (int k = 0; k < run; ++k)
            sums[i + k] += bytes[i + k];
    for (; i < count; ++i)
        sums[i] += bytes[i];
}

} // namespace

QImage gaussianBlur(const QImage &source, qreal sigma, Threads threads)
{
    if (source.isNull())
        return {};
    const QImage input = workingCopyFormat(source);
    QImage result = blankLike(input, input.format());
    for (int y = 0; y < input.height(); ++y)
        std::copy_n(input.constScanLine(y), input.bytesPerLine(), result.scanLine(y));
    if (!(sigma > 0))
        return result;
    // Past the image's own size a wider blur changes nothing worth its cost, and an infinite
    // one has no box widths at all.
    const auto radii = boxRadii(std::min(sigma, qreal(std::max(input.width(), input.height()))));
    if (result.format() == QImage::Format_Alpha8)
        blurImage<1>(result, radii, threads);
    else
        blurImage<4>(result, radii, threads);
    return result;
}

QImage pixelate(const QImage &source, qreal block, Threads threads)
{
    if (source.isNull())
        return {};
    const QImage input = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result = blankLike(input, QImage::Format_ARGB32_Premultiplied);
    const int width = input.width();
    const int height = input.height();
    block = std::max<qreal>(block, 1);

    // A pixel belongs to the block that holds its centre; rows count up from the bottom edge.
    // Blocks are runs of whole columns and bands of whole rows.
    const auto starts = [](int count, const auto &blockOf) {
        std::vector<int> first;
        for (int i = 0; i < count; ++i)
            if (i == 0 || blockOf(i) != blockOf(i - 1))
                first.push_back(i);
        first.push_back(count);
        return first;
    };
    const std::vector<int> columnStart = starts(width, [block](int x) { return std::floor((x + 0.5) / block); });
    const std::vector<int> bandStart =
        starts(height, [block, height](int y) { return std::floor((height - y - 0.5) / block); });
    const int blocksAcross = int(columnStart.size()) - 1;

    const uchar *const in = input.constBits();
    uchar *const out = result.bits(); // detached once here, not in every thread
    const qsizetype inStride = input.bytesPerLine();
    const qsizetype outStride = result.bytesPerLine();
    const int bands = int(bandStart.size()) - 1;
    forEachSlice(bands, threads, qsizetype(width) * height * 4, pixelateThreadedFrom, [&](int first, int last) {
        // The band's rows are summed byte by byte first, which vectorises; the blocks then add
        // up a few columns of those sums.
        std::vector<uint32_t> columnSums(size_t(width) * 4);
        std::vector<QRgb> colours(blocksAcross);
        for (int b = first; b < last; ++b) {
            std::fill(columnSums.begin(), columnSums.end(), 0);
            for (int y = bandStart[b]; y < bandStart[b + 1]; ++y)
                addRow(in + y * inStride, columnSums.data(), width * 4);
            const auto *sums = reinterpret_cast<const std::array<uint32_t, 4> *>(columnSums.data());
            const uint64_t rows = bandStart[b + 1] - bandStart[b];
            for (int k = 0; k < blocksAcross; ++k) {
                std::array<uint64_t, 4> sum{};
                for (int x = columnStart[k]; x < columnStart[k + 1]; ++x)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += sums[x][c];
                const uint64_t n = rows * uint64_t(columnStart[k + 1] - columnStart[k]);
                const auto mean = [n](uint64_t total) { return uint32_t((total + n / 2) / n); };
                // The sums are of bytes in memory order, so the mean goes back the same way.
                const std::array<uint8_t, 4> bytes{uint8_t(mean(sum[0])), uint8_t(mean(sum[1])), uint8_t(mean(sum[2])),
                                                   uint8_t(mean(sum[3]))};
                std::memcpy(&colours[k], bytes.data(), 4);
            }
            // Every row of a band is the same: the first is filled in, the others copy it.
            auto *const firstRow = reinterpret_cast<QRgb *>(out + bandStart[b] * outStride);
            for (int k = 0; k < blocksAcross; ++k)
                std::fill(firstRow + columnStart[k], firstRow + columnStart[k + 1], colours[k]);
            for (int y = bandStart[b] + 1; y < bandStart[b + 1]; ++y)
                std::memcpy(out + y * outStride, firstRow, size_t(width) * 4);
        }
    });
    return result;
}

} // namespace ImageEffects
