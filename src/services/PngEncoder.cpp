#include "services/PngEncoder.h"

#include "services/PngBand.h"
#include "services/PngRows.h"

#include <QColorSpace>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <png.h>
#include <zlib.h>

#include <atomic>
#include <csetjmp>
#include <numeric>
#include <vector>

namespace {

// A band below this many bytes of pixels costs more in starting its deflater and thread hop
// than it saves.
constexpr qsizetype kMinBandBytes = 256 * 1024;
// Rows differ in cost (a photo deflates several times slower than text), so there are more
// bands than threads and a thread that is done early takes the next.
constexpr int kBandsPerThread = 4;

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                          qsizetype(length));
}

void flush(png_structp) {}

// A doubtful colour profile is not worth a lost file: libpng's warnings stay quiet.
void ignoreWarning(png_structp, png_const_charp) {}

int bandRowsFor(const PngRows& rows, int bandRows)
{
    if (bandRows > 0)
        return bandRows;
    const qsizetype bytes = qsizetype(rows.rowBytes()) * rows.height();
    const int bands = int(std::clamp<qsizetype>(bytes / kMinBandBytes, 1, kBandsPerThread * std::max(1, QThread::idealThreadCount())));
    return (rows.height() + bands - 1) / bands;
}

// None when rows read as RGB turn out not to be opaque.
std::optional<std::vector<PngBand>> compressBands(const PngRows& rows, int bandRows)
{
    std::vector<int> starts;
    for (int y = 0; y < rows.height(); y += bandRows)
        starts.push_back(y);
    std::vector<PngBand> bands(starts.size());
    std::atomic<bool> notOpaque = false;
    const auto compress = [&](const int& first) {
        const size_t index = size_t(&first - starts.data());
        bands[index] = PngBand::compress(rows, first, std::min(first + bandRows, rows.height()), notOpaque);
    };
    if (starts.size() == 1)
        compress(starts.front());
    else
        QtConcurrent::blockingMap(starts, compress);
    if (notOpaque)
        return std::nullopt;
    return bands;
}

// The Adler-32 of the whole stream from those of its bands, big-endian as zlib ends a stream.
QByteArray trailer(const std::vector<PngBand>& bands)
{
    const uLong adler = std::accumulate(bands.begin(), bands.end(), adler32(0, nullptr, 0),
                                        [](uLong sum, const PngBand& band) {
                                            return adler32_combine(sum, band.adler, z_off_t(band.length));
                                        });
    const char bytes[] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    return QByteArray(bytes, sizeof bytes);
}

// libpng writes the header chunks and frames every chunk; the image data come from the bands.
// libpng reports errors by longjmp, so this frame holds no object with a destructor.
bool writeChunks(png_structp png, png_infop info, const PngRows& rows, int dotsPerMetre, const QByteArray& icc,
                 const std::vector<PngBand>& bands)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_benign_errors(png, 1);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 rows.bytesPerPixel() == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, png_uint_32(dotsPerMetre), png_uint_32(dotsPerMetre), PNG_RESOLUTION_METER);
    if (icc.isEmpty())
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    else
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
    png_write_info(png, info);
    static constexpr png_byte idat[] = "IDAT";
    for (const PngBand& band : bands)
        png_write_chunk(png, idat, reinterpret_cast<png_const_bytep>(band.deflated.constData()),
                        size_t(band.deflated.size()));
    static constexpr png_byte iend[] = "IEND";
    png_write_chunk(png, iend, nullptr, 0);
    return true;
}

} // namespace

namespace PngEncoder {

std::optional<QByteArray> encode(const QImage& image, int dotsPerMetre, int bandRows)
{
    if (image.isNull())
        return std::nullopt;
    // Most images are opaque and go as RGB at once; their rows are checked as they are read,
    // and the first pixel that is not opaque starts the image again as RGBA.
    PngRows rows(image, false);
    std::optional<std::vector<PngBand>> compressed = compressBands(rows, bandRowsFor(rows, bandRows));
    if (!compressed) {
        rows = PngRows(image, true);
        compressed = compressBands(rows, bandRowsFor(rows, bandRows));
    }
    std::vector<PngBand>& bands = *compressed;
    if (!std::all_of(bands.begin(), bands.end(), [](const PngBand& band) { return band.ok; }))
        return std::nullopt;
    bands.back().deflated.append(trailer(bands));
    const QColorSpace space = image.colorSpace();
    const QByteArray icc = space.isValid() && space != QColorSpace::SRgb ? space.iccProfile() : QByteArray();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    QByteArray data;
    data.reserve(std::accumulate(bands.begin(), bands.end(), qsizetype(4096),
                                 [](qsizetype sum, const PngBand& band) { return sum + band.deflated.size() + 12; }));
    png_set_write_fn(png, &data, append, flush);
    const bool written = writeChunks(png, info, rows, dotsPerMetre, icc, bands);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return data;
}

} // namespace PngEncoder
