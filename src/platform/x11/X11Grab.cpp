#include "platform/x11/X11Grab.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Error.h"

#include <QColorSpace>

#include <xcb/composite.h>
#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t allPlanes = ~0u;
constexpr auto repaintDelay = 100ms;

// One MIT-SHM segment that the server fills; the image keeps it until the image is gone.
QImage readShared(X11Connection& x, xcb_drawable_t drawable, const QRect& area, QImage::Format format)
{
    const qsizetype bytes = qsizetype(area.width()) * area.height() * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        throw X11Error(QStringLiteral("No hay memoria compartida para la captura."));
    void* memory = shmat(id, nullptr, 0);
    const xcb_shm_seg_t segment = xcb_generate_id(x.get());
    const xcb_void_cookie_t attached = xcb_shm_attach_checked(x.get(), segment, id, 0);
    xcb_generic_error_t* attachError = xcb_request_check(x.get(), attached);
    // Marked for removal now, so it goes away with the last detach even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1) || attachError) {
        std::free(attachError);
        if (memory != reinterpret_cast<void*>(-1))
            shmdt(memory);
        throw X11Error(QStringLiteral("El servidor X no pudo usar la memoria compartida."));
    }
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        x.get(),
        xcb_shm_get_image(x.get(), drawable, area.x(), area.y(), area.width(), area.height(), allPlanes,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        &error));
    xcb_shm_detach(x.get(), segment);
    if (error) {
        const int code = error->error_code;
        std::free(error);
        shmdt(memory);
        throw X11Error(code);
    }
    return QImage(static_cast<uchar*>(memory), area.width(), area.height(), area.width() * 4, format,
                  [](void* data) { shmdt(data); }, memory);
}

QImage readCopied(X11Connection& x, xcb_drawable_t drawable, const QRect& area, QImage::Format format)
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

QImage read(X11Connection& x, xcb_drawable_t drawable, const QRect& area, uint8_t depth)
{
    if (!x.hasReadablePixels())
        throw X11Error(QStringLiteral("La pantalla usa un formato de color que Vantrope no sabe leer."));
    // A 32-bit window has an alpha channel, premultiplied as X renders it.
    const QImage::Format format = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image = x.hasShm() ? readShared(x, drawable, area, format) : readCopied(x, drawable, area, format);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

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
    // Redirecting keeps the window's own pixels off screen; the server undoes it when we disconnect.
    x.check(xcb_composite_redirect_window_checked(x.get(), window.frameId, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    // Without a compositing manager the window was drawn only where it showed; now it is told to
    // draw the rest (an Expose) and needs a moment to do so.
    if (!x.hasCompositingManager())
        std::this_thread::sleep_for(repaintDelay);
    const xcb_pixmap_t pixmap = xcb_generate_id(x.get());
    x.check(xcb_composite_name_window_pixmap_checked(x.get(), window.frameId, pixmap));
    const int border = geometry->border_width;
    const QRect all(0, 0, geometry->width + 2 * border, geometry->height + 2 * border);
    QImage image = read(x, pixmap, all, geometry->depth);
    xcb_free_pixmap(x.get(), pixmap);
    xcb_composite_unredirect_window(x.get(), window.frameId, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(x.get());
    return image;
}

} // namespace X11Grab
