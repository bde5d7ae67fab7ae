#include "document/Shadow.h"

#include "document/ImageEffects.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

// The painted area in device pixels; a QImage counts its size in them already.
QRectF deviceArea(const QPaintDevice &device)
{
    const qreal scale = dynamic_cast<const QImage *>(&device) ? 1 : device.devicePixelRatio();
    return QRectF(0, 0, device.width() * scale, device.height() * scale);
}

// The shadow's colour at every alpha of the blurred mask.
QImage tint(const QImage &alphaMask, const QColor &color)
{
    std::array<QRgb, 256> shades;
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (uint a = 0; a < 256; ++a)
        shades[a] = qRgba((qRed(premultiplied) * a + 127) / 255, (qGreen(premultiplied) * a + 127) / 255,
                          (qBlue(premultiplied) * a + 127) / 255, (qAlpha(premultiplied) * a + 127) / 255);
    QImage tinted(alphaMask.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = tinted.width();
    for (int y = 0; y < tinted.height(); ++y) {
        const uchar *alpha = alphaMask.constScanLine(y);
        auto *row = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = shades[alpha[x]];
    }
    return tinted;
}

} // namespace

void Shadow::draw(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content) const
{
    if (color.alpha() > 0 && bounds.isValid() && painter.device()) {
        const qreal sigma = std::max<qreal>(blur, 0) / 2;
        const qreal margin = std::ceil(3 * sigma) + 1;
        const QTransform toDevice = painter.deviceTransform();
        // Only the part whose shadow can land on the device is worth a layer.
        const QRectF visible = deviceArea(*painter.device())
                                   .translated(-offset)
                                   .adjusted(-margin, -margin, margin, margin);
        const QRect layerRect = toDevice.mapRect(bounds)
                                    .adjusted(-margin, -margin, margin, margin)
                                    .intersected(visible)
                                    .toAlignedRect();
        if (!layerRect.isEmpty()) {
            QImage mask(layerRect.size(), QImage::Format_Alpha8);
            mask.fill(0);
            {
                QPainter layer(&mask);
                layer.setRenderHints(painter.renderHints());
                layer.setTransform(toDevice * QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
                content(layer);
            }
            QImage tinted = tint(ImageEffects::gaussianBlur(mask, sigma), color);
            const qreal dpr = painter.device()->devicePixelRatio();
            tinted.setDevicePixelRatio(dpr);
            painter.save();
            painter.setTransform(QTransform());
            painter.setRenderHint(QPainter::SmoothPixmapTransform); // keeps fractional offsets
            painter.drawImage(QPointF(layerRect.topLeft()) / dpr + offset / dpr, tinted);
            painter.restore();
        }
    }
    content(painter);
}
