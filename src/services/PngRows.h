#pragma once

#include <QImage>

#include <vector>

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
    void convert(int first, int count, uchar* out) const;

    // Whether every pixel of the image is fully opaque; the work runs on several threads.
    static bool isOpaque(const QImage& image);

private:
    QImage m_image;
    bool m_alpha;
};
