#include "platform/x11/X11Grab.h"

#include "platform/x11/SegmentPool.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Error.h"

#include <QColorSpace>
#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t allPlanes = ~0u;
// The renderer's format; a 32-bit window brings its own alpha, premultiplied as X renders it.
constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;
constexpr auto repaintDelay = 100ms;

// Through MIT-SHM: the server writes straight into memory that the image then keeps.
QImage readShared(X11Connection& x, xcb_drawable_t drawable, const QRect& area)
{
    const std::shared_ptr<SegmentPool>& pool = x.segments();
    const SegmentPool::Segment segment = pool->take(qsizetype(area.width()) * area.height() * 4);
    try {
        x.reply<xcb_shm_get_image_reply_t>(xcb_shm_get_image(x.get(), drawable, area.x(), area.y(), area.width(),
                                                             area.height(), allPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                             segment.attached, 0),
                                           xcb_shm_get_image_reply);
    } catch (...) {
        pool->giveBack(segment);
        throw;
    }
    // The image hands the segment back when its last copy is gone.
    struct Owner {
        std::shared_ptr<SegmentPool> pool;
        SegmentPool::Segment segment;
    };
    return QImage(
        segment.memory, area.width(), area.height(), area.width() * 4, format,
        [](void* info) {
            auto* owner = static_cast<Owner*>(info);
            owner->pool->giveBack(owner->segment);
            delete owner;
        },
        new Owner{pool, segment});
}

QImage readCopied(X11Connection& x, xcb_drawable_t drawable, const QRect& area)
{
    const auto reply = x.reply<xcb_get_image_reply_t>(
        xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, area.x(), area.y(), area.width(),
                      area.height(), allPlanes),
        xcb_get_image_reply);
    QImage image(area.size(), format);
    const qsizetype stride = qsizetype(area.width()) * 4;
    if (xcb_get_image_data_length(reply.get()) < stride * area.height())
        throw X11Error(QStringLiteral("El servidor X devolvió una imagen incompleta."));
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(y), xcb_get_image_data(reply.get()) + y * stride, stride);
    return image;
}

// The X server leaves the fourth byte of a 24-bit pixel undefined (0 in practice), which Qt
// would take for a transparent alpha: it is set, once, here, on every core, since one pass
// over a 4K frame takes longer than the server's copy of it.
// Rows have no padding (4 bytes a pixel), so the buffer is one run of pixels.
void makeOpaque(QImage& image)
{
    constexpr qsizetype bandPixels = 1 << 20;
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    const qsizetype count = image.sizeInBytes() / 4;
    QList<qsizetype> bands;
    for (qsizetype first = 0; first < count; first += bandPixels)
        bands.append(first);
    QtConcurrent::blockingMap(bands, [pixels, count](qsizetype first) {
        const qsizetype end = std::min(first + bandPixels, count);
        for (qsizetype i = first; i < end; ++i)
            pixels[i] |= 0xff000000u;
    });
}

QImage read(X11Connection& x, xcb_drawable_t drawable, const QRect& area, uint8_t depth)
{
    if (!x.hasReadablePixels())
        throw X11Error(QStringLiteral("La pantalla usa un formato de color que Vantrope no sabe leer."));
    QImage image = x.segments() ? readShared(x, drawable, area) : readCopied(x, drawable, area);
    if (depth != 32)
        makeOpaque(image);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// Composite redirection of one window for as long as it is read.
class Redirection {
public:
    Redirection(X11Connection& x, xcb_window_t window) : m_x(x), m_window(window)
    {
        x.check(xcb_composite_redirect_window_checked(x.get(), window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }
    ~Redirection()
    {
        xcb_composite_unredirect_window(m_x.get(), m_window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(m_x.get());
    }
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;

private:
    X11Connection& m_x;
    xcb_window_t m_window;
};

} // namespace

namespace X11Grab {

QImage area(X11Connection& x, const QRect& area)
{
    return read(x, x.root(), area, x.screen()->root_depth);
}

QImage window(X11Connection& x, const WindowInfo& window)
{
    if (!x.hasComposite())
        return area(x, window.frame);
    const auto geometry = x.reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x.get(), window.frameId),
                                                            xcb_get_geometry_reply);
    // Redirected, the window keeps all of its pixels off screen, also where others cover it.
    const Redirection redirection(x, window.frameId);
    // Without a compositing manager the window was drawn only where it showed; now it is told to
    // draw the rest (an Expose) and needs a moment to do so.
    if (!x.hasCompositingManager())
        std::this_thread::sleep_for(repaintDelay);
    const xcb_pixmap_t pixmap = xcb_generate_id(x.get());
    x.check(xcb_composite_name_window_pixmap_checked(x.get(), window.frameId, pixmap));
    const int border = geometry->border_width;
    const QRect all(0, 0, geometry->width + 2 * border, geometry->height + 2 * border);
    try {
        QImage image = read(x, pixmap, all, geometry->depth);
        xcb_free_pixmap(x.get(), pixmap);
        return image;
    } catch (...) {
        xcb_free_pixmap(x.get(), pixmap);
        throw;
    }
}

QImage ownCopy(const QImage& image)
{
    return SegmentPool::isTaken(image.constBits()) ? image.copy() : image;
}

} // namespace X11Grab
