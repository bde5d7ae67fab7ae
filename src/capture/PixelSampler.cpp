#include "capture/PixelSampler.h"

#include <QColorSpace>

namespace PixelSampler {

std::optional<QColor> color(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return std::nullopt;
    QImage pixel = image.copy(x, y, 1, 1);
    if (pixel.isNull())
        return std::nullopt;
    const QColorSpace srgb(QColorSpace::SRgb);
    if (pixel.colorSpace().isValid() && pixel.colorSpace() != srgb)
        pixel.convertToColorSpace(srgb);
    // The raw bytes of a premultiplied pixel are what drawing it over transparent black gives;
    // QImage::pixel() would unpremultiply them.
    pixel.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QRgb premultiplied = reinterpret_cast<const QRgb *>(pixel.constScanLine(0))[0];
    return QColor(qRed(premultiplied), qGreen(premultiplied), qBlue(premultiplied));
}

}
