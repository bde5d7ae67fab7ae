// The libheif side of HeifReader, built as a module loaded on first use.
#include <QByteArray>
#include <QImage>

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <optional>

namespace {

// These deleters let each early return in read() release what libheif has handed out so far.
// Locals go in reverse order: image, then handle, then context.
struct ContextDeleter {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image *image) const { heif_image_release(image); }
};

bool canRead(const QByteArray &header)
{
    // The length is tested first, so a header under 12 bytes is refused without asking libheif.
    // Its "maybe" and "yes, but unsupported" answers also count as no.
    return header.size() >= 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(header.constData()), int(header.size()))
        == heif_filetype_yes_supported;
}

std::optional<QImage> read(const QByteArray &fileName, qint64 maxPixels)
{
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context || heif_context_read_from_file(context.get(), fileName.constData(), nullptr).code
            != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    // Checked before decoding, so an oversized picture costs no pixel memory. The product is taken
    // in 64 bits: 50000 x 50000 is 2,500,000,000, more than an int holds.
    if (width <= 0 || height <= 0 || qint64(width) * height > maxPixels)
        return std::nullopt;

    heif_image *decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image, ImageDeleter> image(decoded);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The copy below runs on the handle's width and height, so a decoded plane of another size
    // would be read out of bounds.
    if (!pixels || heif_image_get_width(image.get(), heif_channel_interleaved) != width
        || heif_image_get_height(image.get(), heif_channel_interleaved) != height)
        return std::nullopt;
    QImage result(width, height, QImage::Format_RGBA8888);
    if (result.isNull())
        return std::nullopt;
    // Rows are copied one by one because either side may pad them: at width 3 a row holds 12 bytes
    // of pixels, while the stride may be 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), pixels + qint64(y) * stride, size_t(width) * 4);
    return result;
}

} // namespace

// The module's entries, which HeifReader resolves by these names.
extern "C" Q_DECL_EXPORT bool vantrope_heif_can_read(const QByteArray &header)
{
    return canRead(header);
}

// The signature has to match the function pointer type HeifReader casts this symbol to; the
// compiler cannot check that across the module boundary.
extern "C" Q_DECL_EXPORT void vantrope_heif_read(const QByteArray &fileName, qint64 maxPixels, std::optional<QImage> *image)
{
    *image = read(fileName, maxPixels);
}
