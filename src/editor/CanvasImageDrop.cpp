#include "editor/CanvasView.h"

#include "editor/CanvasTextSession.h"
#include "editor/EditorModel.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// How far each further dropped picture lies right of and below the one before, in points of
// the captured screen.
constexpr qreal cascadeStep = 24;

// Only regular local files are read: a pipe or a device would block the editor.
QStringList localFiles(const QMimeData &mime)
{
    QStringList files;
    for (const QUrl &url : mime.urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files.append(url.toLocalFile());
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

// The first image the reader gives (the first page or frame). A corrupt file, or one larger
// than the reader's allocation limit, gives nothing; some readers report such a file as read
// and hand back an empty image.
std::optional<QImage> firstImage(QImageReader &reader)
{
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> imageFromFile(const QString &path)
{
    QImageReader reader(path);
    return firstImage(reader);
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

// Up to `limit` pictures: from the files when any of them is an image, else the image data.
QList<QImage> readImages(const QMimeData *mime, qsizetype limit)
{
    QList<QImage> images;
    if (!mime)
        return images;
    for (const QString &file : localFiles(*mime)) {
        if (images.size() == limit)
            return images;
        if (std::optional<QImage> image = imageFromFile(file))
            images.append(*image);
    }
    if (images.isEmpty()) {
        if (std::optional<QImage> image = imageFromData(*mime))
            images.append(*image);
    }
    return images;
}

// Whether a drag may bring a picture, judged from file headers and offered formats only: the
// pictures are decoded once, at the drop.
bool mayHoldImage(const QMimeData *mime)
{
    if (!mime)
        return false;
    const QStringList files = localFiles(*mime);
    const bool imageFile = std::any_of(files.begin(), files.end(),
                                       [](const QString &file) { return QImageReader(file).canRead(); });
    return imageFile || !imageFormats(*mime).isEmpty() || mime->hasImage();
}

} // namespace

QPointF CanvasView::visibleImageCenter() const
{
    // Between the top and bottom insets; the side insets do not count.
    return imagePoint(QPointF(width() * 0.5, (m_insets.top() + height() - m_insets.bottom()) * 0.5));
}

QList<QImage> CanvasView::images(const QMimeData *mime)
{
    return readImages(mime, std::numeric_limits<qsizetype>::max());
}

void CanvasView::paste()
{
    if (m_text->paste())
        return;
    const QList<QImage> pasted = readImages(QGuiApplication::clipboard()->mimeData(), 1);
    if (pasted.isEmpty()) {
        QApplication::beep();
        return;
    }
    m_model->insertImage(pasted.first(), visibleImageCenter());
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
    const QList<QImage> dropped = images(event->mimeData());
    if (dropped.isEmpty()) {
        event->ignore();
        return;
    }
    // As a click on the canvas does, the drop first ends the typing, so that the text is kept
    // and the last picture stays selected.
    commitText();
    QPointF at = imagePoint(event->position());
    const qreal step = cascadeStep * m_model->doc().pixelScale;
    for (const QImage &image : dropped) {
        m_model->insertImage(image, at);
        at += QPointF(step, step);
    }
    setFocus(Qt::OtherFocusReason);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
