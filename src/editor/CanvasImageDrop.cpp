#include "editor/CanvasView.h"

#include "editor/CanvasTextSession.h"
#include "editor/EditorModel.h"
#include "platform/image/ImageFile.h"
#include "services/HUD.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// How far each further dropped picture lies right of and below the one before, in points of
// the captured screen.
constexpr qreal cascadeStep = 24;

// Only local files are read; a web address is no picture.
QList<QUrl> localFiles(const QMimeData &mime)
{
    QList<QUrl> files;
    for (const QUrl &url : mime.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

// The formats of the data that Qt can decode as an image, in the order offered.
QStringList imageFormats(const QMimeData &mime)
{
    const QList<QByteArray> supported = QImageReader::supportedMimeTypes();
    QStringList formats;
    for (const QString &format : mime.formats()) {
        if (supported.contains(format.toLatin1()))
            formats.append(format);
    }
    return formats;
}

// The first image the reader gives (the first page or frame). A corrupt picture, or one larger
// than the reader's allocation limit, gives nothing; some readers report such a picture as read
// and hand back an empty image.
std::optional<QImage> firstImage(QImageReader &reader)
{
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

// Image data on the clipboard or in a drag: encoded bytes, or a picture this process put there.
std::optional<QImage> imageFromData(const QMimeData &mime)
{
    for (const QString &format : imageFormats(mime)) {
        QByteArray bytes = mime.data(format);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (std::optional<QImage> image = firstImage(reader))
            return image;
    }
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

// Whether a drag may bring a picture, judged from file headers and offered formats only: the
// pictures are decoded once, at the drop.
bool mayHoldImage(const QMimeData *mime)
{
    if (!mime)
        return false;
    const QList<QUrl> files = localFiles(*mime);
    return std::any_of(files.begin(), files.end(), ImageFile::mayRead) || !imageFormats(*mime).isEmpty()
        || mime->hasImage();
}

} // namespace

QPointF CanvasView::visibleImageCenter() const
{
    // Between the top and bottom insets; the side insets do not count.
    return imagePoint(QPointF(width() * 0.5, (m_insets.top() + height() - m_insets.bottom()) * 0.5));
}

void CanvasView::images(const QMimeData *mime, QObject *context, std::function<void(const QList<QImage> &)> answer)
{
    const QList<QUrl> files = mime ? localFiles(*mime) : QList<QUrl>();
    if (files.isEmpty()) {
        const std::optional<QImage> image = mime ? imageFromData(*mime) : std::nullopt;
        answer(image ? QList<QImage>{*image} : QList<QImage>());
        return;
    }
    ImageFile::readLater(files, context, [answer = std::move(answer)](const QList<std::optional<ImageFile::Picture>> &pictures) {
        QList<QImage> images;
        for (const std::optional<ImageFile::Picture> &picture : pictures) {
            if (picture)
                images.append(picture->image);
        }
        answer(images);
    });
}

void CanvasView::paste()
{
    if (m_text->paste())
        return;
    images(QGuiApplication::clipboard()->mimeData(), this, [this](const QList<QImage> &pasted) {
        if (pasted.isEmpty()) {
            QApplication::beep();
            return;
        }
        m_model->insertImage(pasted.first(), visibleImageCenter());
    });
}

void CanvasView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!mayHoldImage(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Several pictures cascade from the drop point, each its own undo step; the last one ends up
// selected.
void CanvasView::dropEvent(QDropEvent *event)
{
    if (!mayHoldImage(event->mimeData())) {
        event->ignore();
        return;
    }
    // As a click on the canvas does, the drop first ends the typing, so that the text is kept
    // and the last picture stays selected.
    commitText();
    const QPointF at = imagePoint(event->position());
    images(event->mimeData(), this, [this, at](const QList<QImage> &dropped) {
        if (dropped.isEmpty()) {
            HUD::show(QStringLiteral("No se pudo abrir la imagen"), QStringLiteral("xmark.octagon"));
            return;
        }
        const qreal step = cascadeStep * m_model->doc().pixelScale;
        QPointF next = at;
        for (const QImage &image : dropped) {
            m_model->insertImage(image, next);
            next += QPointF(step, step);
        }
        setFocus(Qt::OtherFocusReason);
    });
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
