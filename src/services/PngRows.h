#pragma once

#include <QImage>

// The rows of an image as PNG stores them: 8-bit RGB, or RGBA with straight alpha. Rows are
// converted a few at a time as the encoder asks for them, so no converted copy of the whole
// image is ever held.
class PngRows {
public:
    PngRows(const QImage& image, bool alpha);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    int bytesPerPixel() const { return m_alpha ? 4 : 3; }
    int rowBytes() const { return width() * bytesPerPixel(); }

    // Rows [first, first + count) one after another into `out` (count * rowBytes() bytes).
    // Read as RGB, the rows of an image with an alpha channel are checked on the way: false when
    // a pixel among them is not fully opaque, which RGB cannot hold.
    bool convert(int first, int count, uchar* out) const;

private:
    QImage m_image;
    bool m_alpha;
};
