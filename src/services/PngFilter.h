#pragma once

#include <QtGlobal>

#include <vector>

// PNG row filtering: each row gets the filter (none, sub, up, average or Paeth) whose output has
// the smallest sum of magnitudes, the rule libpng uses by default; it suits text, flat areas
// and photos alike.
class PngFilter {
public:
    PngFilter(int rowBytes, int bytesPerPixel);

    // The filtered row, led by its filter type: rowBytes + 1 bytes, valid until the next call.
    // `previous` is the row above, or nothing for an image's first row.
    const uchar* filter(const uchar* row, const uchar* previous);

private:
    int m_rowBytes;
    int m_bytesPerPixel;
    std::vector<uchar> m_zeros;
    // One candidate row per filter type, each led by its type byte.
    std::vector<uchar> m_candidates;
};
