#include "services/Clipboard.h"

#include "services/Exporter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

namespace Clipboard {

bool copy(const QImage& image, qreal pixelScale)
{
    const std::optional<QByteArray> png = Exporter::pngData(image, pixelScale);
    if (!png)
        return false;
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), *png);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    if (QImageWriter(&buffer, "tiff").write(Exporter::withResolution(image, pixelScale)))
        mime->setData(QStringLiteral("image/tiff"), tiff);
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

void copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }

} // namespace Clipboard
