#include "platform/image/ImageFile.h"

#include "platform/image/EndWatchedFile.h"
#include "platform/image/FileResolution.h"
#include "platform/image/HeifReader.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace ImageFile {

namespace {

// The most a decoded picture may take: room for a 16K screen (15360 x 8640) at 4 bytes a
// pixel. A larger one is refused rather than let memory run out.
constexpr qint64 largestPictureBytes = qint64(512) * 1024 * 1024;
constexpr int bytesPerPixel = 4;
// Enough of a file to tell a HEIF from its header.
constexpr qint64 headerLength = 64;
// Where a file's resolution can be recorded: ahead of the pixels, within the first megabyte
// even behind a colour profile.
constexpr qint64 headLength = 1 << 20;

// The name the file system knows the file by; empty for anything but a local file.
QByteArray fileName(const QUrl &file)
{
    if (!file.isLocalFile())
        return {};
    // Percent-decoding the path keeps bytes that are not UTF-8, which toLocalFile() would replace.
    return QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1());
}

bool fitsInMemory(QSize size)
{
    return qint64(size.width()) * size.height() * bytesPerPixel <= largestPictureBytes;
}

// `head` is the file's beginning, where its resolution is recorded.
std::optional<Picture> decode(EndWatchedFile &file, const QByteArray &head)
{
    QImageReader reader(&file);
    reader.setAllocationLimit(int(largestPictureBytes / (1024 * 1024)));
    // Readers that do not keep to the allocation limit are held to it by the size they declare.
    if (reader.size().isValid() && !fitsInMemory(reader.size()))
        return std::nullopt;
    const QByteArray format = reader.format();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    // A complete JPEG ends before its file does.
    if ((format == "jpeg" || format == "jpg") && file.readPastEnd())
        return std::nullopt;
    return Picture{image, FileResolution::dotsPerInch(format, head, image)};
}

// The one thread that decodes, owned by the application so that it stops before the image
// plug-ins are unloaded.
QThreadPool &decoder()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

} // namespace

qreal Picture::pixelScale() const
{
    constexpr qreal largest = 8;
    if (!dotsPerInch || !std::isfinite(*dotsPerInch) || *dotsPerInch <= 100)
        return 1;
    return std::min(std::round(*dotsPerInch / 72), largest);
}

std::optional<Picture> read(const QUrl &file)
{
    const QByteArray name = fileName(file);
    EndWatchedFile device(name);
    if (!device.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = device.peek(headLength);
    if (HeifReader::canRead(head)) {
        std::optional<QImage> image = HeifReader::read(name, largestPictureBytes / bytesPerPixel);
        if (!image)
            return std::nullopt;
        return Picture{*image, std::nullopt};
    }
    return decode(device, head);
}

bool mayRead(const QUrl &file)
{
    EndWatchedFile device(fileName(file));
    if (!device.open(QIODevice::ReadOnly))
        return false;
    return HeifReader::canRead(device.peek(headerLength)) || QImageReader(&device).canRead();
}

void readLater(const QList<QUrl> &files, QObject *context, Answer answer)
{
    // The watcher belongs to `context`: once that is gone, nobody hears the answer.
    auto *watcher = new QFutureWatcher<QList<std::optional<Picture>>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, answer = std::move(answer)] {
        answer(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&decoder(), [files] {
        QList<std::optional<Picture>> pictures;
        for (const QUrl &file : files)
            pictures.append(read(file));
        return pictures;
    }));
}

QStringList namePatterns()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    patterns.append({QStringLiteral("*.heic"), QStringLiteral("*.heif")});
    return patterns;
}

} // namespace ImageFile
