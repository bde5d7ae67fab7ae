/*
 * Builds the filtered versions of one PNG row together and hands back the one whose bytes, read as
 * signed, lie closest to zero in total. The first pixel goes byte by byte because it has no left
 * neighbour; sixteen-byte steps follow where SSE2 is present, and a byte loop finishes the tail.
 * These stages add to the same sums in Rows, so the choice is made only after the last of them.
 * Both code paths must give identical bytes.
 */
#include "services/PngFilter.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kTypes = 5;

// The filtered byte as a signed distance from zero: libpng's measure of how well a row packs.
inline int magnitude(uchar value) { return std::abs(int(qint8(value))); }

// Picks the neighbour nearest to a + b - c, ties going to a, then b; a decoder repeats this
// choice, so the order matters. With a=10, b=20, c=12 the distances are 8, 2 and 6, so b wins.
inline int paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct Rows {
    const uchar* row;
    const uchar* up;
    uchar* out[kTypes];
    qint64 sums[kTypes];
};

// Bytes [from, to) one at a time; `a` and `c` exist from the second pixel on.
void filterBytes(Rows& r, int from, int to, int bpp)
{
    for (int i = from; i < to; ++i) {
        const int x = r.row[i], b = r.up[i];
        const int a = i >= bpp ? r.row[i - bpp] : 0;
        const int c = i >= bpp ? r.up[i - bpp] : 0;
        // Differences wrap modulo 256: x=3, a=5 stores 254, which counts as magnitude 2. The
        // average is taken in int, so a + b keeps its ninth bit.
        const uchar filtered[kTypes] = {uchar(x), uchar(x - a), uchar(x - b), uchar(x - ((a + b) >> 1)),
                                        uchar(x - paeth(a, b, c))};
        for (int type = 0; type < kTypes; ++type) {
            r.out[type][i] = filtered[type];
            r.sums[type] += magnitude(filtered[type]);
        }
    }
}

#if defined(__SSE2__)
// Sixteen bytes at a time; returns where the bytes left for one at a time begin.
int filterVectors(Rows& r, int rowBytes, int bpp)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(1);
    __m128i sums[kTypes] = {zero, zero, zero, zero, zero};
    const auto load = [](const uchar* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // min(v, -v) as unsigned bytes is |v| as signed ones; the SAD adds them up.
    const auto add = [&](int type, __m128i v, int i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r.out[type] + i), v);
        sums[type] = _mm_add_epi64(sums[type], _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero));
    };
    const auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    // Paeth's predictor on eight 16-bit lanes.
    const auto predict = [&](__m128i a, __m128i b, __m128i c) {
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pa = abs16(bc);
        const __m128i pb = abs16(ac);
        const __m128i pc = abs16(_mm_add_epi16(ac, bc));
        // The exact negation of the scalar test, so ties fall the same way.
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i notB = _mm_cmpgt_epi16(pb, pc);
        const __m128i bOrC = _mm_or_si128(_mm_and_si128(notB, c), _mm_andnot_si128(notB, b));
        return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
    };
    // Starting one pixel in keeps the loads at i - bpp inside the row. Neighbours are unfiltered
    // bytes, so no lane waits for another's result.
    int i = bpp;
    for (; i + 16 <= rowBytes; i += 16) {
        const __m128i x = load(r.row + i);
        const __m128i a = load(r.row + i - bpp);
        const __m128i b = load(r.up + i);
        const __m128i c = load(r.up + i - bpp);
        add(0, x, i);
        add(1, _mm_sub_epi8(x, a), i);
        add(2, _mm_sub_epi8(x, b), i);
        // The rounded-up mean, less the carry it rounded up with, is the floor of (a + b) / 2.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), ones));
        add(3, _mm_sub_epi8(x, mean), i);
        const __m128i low = predict(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i high = predict(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
        // Each prediction is one of a, b or c, hence 0 to 255, and the saturating pack leaves it
        // unchanged.
        add(4, _mm_sub_epi8(x, _mm_packus_epi16(low, high)), i);
    }
    // The SAD leaves one total in each 64-bit half; both join the first pixel's sums.
    for (int type = 0; type < kTypes; ++type)
        r.sums[type] += _mm_cvtsi128_si64(sums[type]) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums[type], sums[type]));
    return i;
}
#else
int filterVectors(Rows&, int, int bpp) { return bpp; }
#endif

} // namespace

PngFilter::PngFilter(int rowBytes, int bytesPerPixel)
    : m_rowBytes(rowBytes)
    , m_bytesPerPixel(bytesPerPixel)
    , m_zeros(size_t(rowBytes), 0)
    , m_candidates(size_t(rowBytes + 1) * kTypes)
{
    // Written once: filtering starts one byte further on and never touches these.
    for (int type = 0; type < kTypes; ++type)
        m_candidates[size_t(rowBytes + 1) * type] = uchar(type);
}

const uchar* PngFilter::filter(const uchar* row, const uchar* previous)
{
    const size_t stride = size_t(m_rowBytes) + 1;
    Rows r{row, previous ? previous : m_zeros.data(), {}, {}};
    for (int type = 0; type < kTypes; ++type)
        r.out[type] = m_candidates.data() + stride * type + 1;
    const int bpp = std::min(m_bytesPerPixel, m_rowBytes);
    filterBytes(r, 0, bpp, m_bytesPerPixel);
    filterBytes(r, filterVectors(r, m_rowBytes, m_bytesPerPixel), m_rowBytes, m_bytesPerPixel);
    // The strict comparison lets the lowest type win ties, so a zero row below a zero row stays
    // unfiltered.
    int best = 0;
    for (int type = 1; type < kTypes; ++type)
        if (r.sums[type] < r.sums[best])
            best = type;
    return m_candidates.data() + stride * best;
}
