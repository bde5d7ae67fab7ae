#include "services/Clipboard.h"

#include "services/Exporter.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

#include <optional>

namespace {

const QString pngType = QStringLiteral("image/png");
const QString tiffType = QStringLiteral("image/tiff");

// An image on the clipboard: its PNG, made before the copy, and a TIFF made only when a program
// asks for one. Few do, and encoding a screen's TIFF takes about as long as its PNG, which the
// user would otherwise wait for after every capture. The TIFF is made from the PNG, back in the
// image's own format and colour space: the pixels themselves, many times larger than their PNG,
// would stay in memory for as long as the copy is offered.
class ImageMimeData final : public QMimeData {
public:
    ImageMimeData(const QImage& image, qreal pixelScale, const QByteArray& png)
        : m_format(image.format())
        , m_colorSpace(image.colorSpace())
        , m_pixelScale(pixelScale)
        , m_png(png)
    {
    }

    QStringList formats() const override { return {pngType, tiffType}; }
    bool hasFormat(const QString& type) const override { return type == pngType || type == tiffType; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type == pngType)
            return m_png;
        if (type != tiffType)
            return {};
        if (!m_tiff) {
            QByteArray tiff;
            QBuffer buffer(&tiff);
            buffer.open(QIODevice::WriteOnly);
            // One that cannot be written offers no TIFF bytes; the PNG still pastes.
            QImage image = QImage::fromData(m_png, "png").convertToFormat(m_format);
            image.setColorSpace(m_colorSpace);
            const QImage tagged = Exporter::withResolution(image, m_pixelScale);
            m_tiff = QImageWriter(&buffer, "tiff").write(tagged) ? tiff : QByteArray();
        }
        return *m_tiff;
    }

private:
    QImage::Format m_format;
    QColorSpace m_colorSpace;
    qreal m_pixelScale;
    QByteArray m_png;
    mutable std::optional<QByteArray> m_tiff;
};

} // namespace

namespace Clipboard {

bool copy(const QImage& image, qreal pixelScale)
{
    const std::optional<QByteArray> png = Exporter::pngData(image, pixelScale);
    if (!png)
        return false;
    copy(image, pixelScale, *png);
    return true;
}

void copy(const QImage& image, qreal pixelScale, const QByteArray& png)
{
    QGuiApplication::clipboard()->setMimeData(new ImageMimeData(image, pixelScale, png));
}

void copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }

} // namespace Clipboard
