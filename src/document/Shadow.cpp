#include "document/Shadow.h"

#include "document/Draw.h"
#include "document/Geometry.h"
#include "document/ImageEffects.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// The painted area in device pixels; a QImage counts its size in them already.
QRectF deviceArea(const QPaintDevice &device)
{
    const qreal scale = dynamic_cast<const QImage *>(&device) ? 1 : device.devicePixelRatio();
    return QRectF(0, 0, device.width() * scale, device.height() * scale);
}

// Maps `count` values of `from` to `to` through `f`, a run of them at a time through local
// arrays: a fixed trip count over memory that nothing else points into is what the compiler
// vectorises at -O2.
template <typename In, typename Out, typename F>
void mapRow(const In *from, Out *to, int count, const F &f)
{
    constexpr int run = 64;
    alignas(64) In in[run] = {};
    alignas(64) Out out[run];
    for (int x = 0; x < count; x += run) {
        const int n = std::min(run, count - x);
        std::memcpy(in, from + x, n * sizeof(In));
        for (int i = 0; i < run; ++i)
            out[i] = f(in[i]);
        std::memcpy(to + x, out, n * sizeof(Out));
    }
}

// The layer's alpha as a mask. Qt's own conversion hands images of this size to its thread
// pool, which costs more than the copy.
QImage alphaOf(const QImage &layer)
{
    QImage mask(layer.size(), QImage::Format_Alpha8);
    for (int y = 0; y < layer.height(); ++y)
        mapRow(reinterpret_cast<const QRgb *>(layer.constScanLine(y)), mask.scanLine(y), layer.width(),
               [](QRgb pixel) { return uchar(pixel >> 24); });
    return mask;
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

// Where the pixels of a span of the long image come from in the short one.
struct Span {
    int from;
    int length;
    int source;
    int sourceLength;
};

// The spans of one axis: before the middle, the middle repeated, after it.
std::array<Span, 3> spansOf(int middle, int grow, int shortLength)
{
    const int after = shortLength - middle - 1;
    return {{{0, middle + 1, 0, middle + 1}, {middle + 1, grow, middle, 1}, {middle + 1 + grow, after, middle + 1, after}}};
}

} // namespace

void Shadow::draw(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content) const
{
    paint(painter, bounds, content, true);
}

void Shadow::cast(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content) const
{
    paint(painter, bounds, content, false);
}

QImage ShortShadow::stretched() const
{
    if (grow.isNull())
        return image;
    QImage whole(image.size() + grow, image.format());
    const int width = image.width();
    const int midX = middle.x();
    for (int y = 0; y < whole.height(); ++y) {
        const int from = y <= middle.y() ? y : std::max(middle.y(), y - grow.height());
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(from));
        auto *out = reinterpret_cast<QRgb *>(whole.scanLine(y));
        std::copy(in, in + midX + 1, out);
        std::fill(out + midX + 1, out + midX + 1 + grow.width(), in[midX]);
        std::copy(in + midX + 1, in + width, out + midX + 1 + grow.width());
    }
    return whole;
}

void ShortShadow::draw(QPainter &painter, QPointF at) const
{
    const qreal ratio = Draw::deviceScale(painter);
    painter.save();
    // Repeated, not interpolated: the middle's pixels spread unchanged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Span &row : spansOf(middle.y(), grow.height(), image.height())) {
        for (const Span &column : spansOf(middle.x(), grow.width(), image.width())) {
            if (row.length > 0 && column.length > 0)
                painter.drawImage(QRectF(at + QPointF(column.from, row.from) / ratio,
                                         QSizeF(column.length, row.length) / ratio),
                                  image, QRectF(column.source, row.source, column.sourceLength, row.sourceLength));
        }
    }
    painter.restore();
}

ShortShadow Shadow::castRoundedRect(QSize size, const QRectF &rect, qreal radius) const
{
    // How far a pixel of the blur gathers from (its three boxes), and how long a rectangle
    // must be for the middle of its shadow, moved by the offset, to gather only straight edge.
    const bool casts = std::isfinite(blur) && Geometry::isFinite(offset) && Geometry::isFinite(rect);
    const int gather = casts ? int(std::ceil(1.5 * std::max<qreal>(blur, 0))) + 3 : 0;
    const auto cut = [&](qreal length, qreal shift, int room) {
        const qreal straight = 2 * (std::max<qreal>(radius, 0) + gather + 2) + std::abs(shift);
        return casts ? std::clamp(int(std::floor(length - straight)), 0, std::max(room - 1, 0)) : 0;
    };
    const QSize grow(cut(rect.width(), offset.x(), size.width()), cut(rect.height(), offset.y(), size.height()));
    const QRectF shortRect(rect.topLeft(), rect.size() - QSizeF(grow));

    QImage shortImage(size - grow, QImage::Format_ARGB32_Premultiplied);
    shortImage.fill(Qt::transparent);
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(shortRect, radius, radius);
    {
        QPainter painter(&shortImage);
        painter.setRenderHint(QPainter::Antialiasing);
        cast(painter, shortRect, [&](QPainter &p) { p.fillPath(shape, Qt::black); });
    }
    const QPointF middle = shortRect.center() + offset;
    return ShortShadow{shortImage,
                       QPoint(std::clamp(int(std::floor(middle.x())), 0, std::max(shortImage.width() - 1, 0)),
                              std::clamp(int(std::floor(middle.y())), 0, std::max(shortImage.height() - 1, 0))),
                       grow};
}

void Shadow::paint(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &content,
                   bool withContent) const
{
    // A blur or offset that is not finite casts nothing.
    const bool casts = std::isfinite(blur) && Geometry::isFinite(offset);
    const qreal sigma = casts ? std::max<qreal>(blur, 0) / 2 : 0;
    const qreal margin = std::ceil(3 * sigma) + 1;
    const qreal reach = margin + std::abs(offset.x()) + std::abs(offset.y());
    // The device's own part of the transform: the pixel ratio, and a child widget's place in
    // the window it paints into.
    const QTransform devicePart = painter.worldTransform().inverted() * painter.deviceTransform();
    const QRectF area = painter.device() && bounds.isValid()
        ? painter.deviceTransform()
              .mapRect(bounds)
              .adjusted(-margin, -margin, margin, margin)
              .intersected(deviceArea(*painter.device())
                               .translated(devicePart.map(QPointF(0, 0)))
                               .adjusted(-reach, -reach, reach, reach))
        : QRectF();
    const QRect layerRect = casts && Geometry::isFinite(area) ? area.toAlignedRect() : QRect();
    if (color.alpha() == 0 || layerRect.isEmpty()) {
        if (withContent)
            content(painter);
        return;
    }
    // The content is drawn once, into a device-pixel layer whose alpha casts the shadow; the
    // layer then goes over its shadow.
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.setTransform(painter.deviceTransform() * QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
        content(layerPainter);
    }
    const QImage shadow = tint(ImageEffects::gaussianBlur(alphaOf(layer), sigma), color);
    // Both images are in device pixels: with the device's part undone they land where their
    // pixels were taken from, by a plain translation.
    const QPointF topLeft = layerRect.topLeft();
    painter.save();
    painter.setTransform(devicePart.inverted());
    painter.drawImage(topLeft + offset, shadow);
    if (withContent)
        painter.drawImage(topLeft, layer);
    painter.restore();
}
