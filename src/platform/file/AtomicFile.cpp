#include "platform/file/AtomicFile.h"

#include "platform/file/FileError.h"

#include <QSaveFile>

namespace {

bool fail(const QIODevice& device, QString* reason)
{
    if (reason)
        *reason = FileError::reason(device);
    return false;
}

} // namespace

namespace AtomicFile {

bool writeAll(QIODevice& device, const QByteArray& bytes, QString* reason)
{
    // A write cut short by a full disk reports no error; writing the rest does, with the reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail(device, reason);
        done += written;
    }
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (file && !file->flush())
        return fail(device, reason);
    return true;
}

bool replace(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, reason);
    // Leaving without a commit discards the temporary file.
    if (!writeAll(file, bytes, reason))
        return false;
    if (!file.commit())
        return fail(file, reason);
    return true;
}

} // namespace AtomicFile
