#include "services/PngEncoder.h"

#include <QColorSpace>

#include <png.h>

#include <csetjmp>

namespace {

// Screenshots are mostly flat areas and vertical runs: the "up" filter with deflate level 1
// keeps them as small as libpng's default at a fraction of its time.
constexpr int kFilter = PNG_FILTER_UP;
constexpr int kLevel = 1;

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                          qsizetype(length));
}

void flush(png_structp) {}

// A doubtful colour profile is not worth a lost file: libpng's warnings stay quiet.
void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so this frame holds no object with a destructor.
bool encodeRows(png_structp png, png_infop info, const QImage& rows, int colorType,
                int dotsPerMetre, const QByteArray& icc)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_benign_errors(png, 1);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, png_uint_32(dotsPerMetre), png_uint_32(dotsPerMetre), PNG_RESOLUTION_METER);
    if (icc.isEmpty())
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    else
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
    png_set_compression_level(png, kLevel);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

namespace PngEncoder {

std::optional<QByteArray> encode(const QImage& image, int dotsPerMetre)
{
    if (image.isNull())
        return std::nullopt;
    const bool alpha = image.hasAlphaChannel();
    const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const QColorSpace space = image.colorSpace();
    const QByteArray icc = space.isValid() && space != QColorSpace::SRgb ? space.iccProfile() : QByteArray();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    QByteArray data;
    // Compressed screenshots run to about a tenth of their pixels.
    data.reserve(rows.sizeInBytes() / 8);
    png_set_write_fn(png, &data, append, flush);
    const bool written = encodeRows(png, info, rows, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                                    dotsPerMetre, icc);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return data;
}

} // namespace PngEncoder
