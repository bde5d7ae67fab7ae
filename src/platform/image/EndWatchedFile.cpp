/*
 * Reads a regular file through an inner file object and notes when a read is attempted at its end.
 * open() resets that note, and readData() sets it.
 */
#include "platform/image/EndWatchedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EndWatchedFile::EndWatchedFile(const QByteArray &fileName, QObject *parent)
    : QIODevice(parent)
    , m_fileName(fileName)
{
}

bool EndWatchedFile::open(OpenMode mode)
{
    // The comparison is exact, so ReadOnly combined with another flag is refused too.
    if (mode != ReadOnly)
        return false;
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int descriptor = ::open(m_fileName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status {};
    // Pipes, devices and folders are turned away here. Once opened, m_file owns the descriptor and
    // closes it.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !m_file.open(descriptor, ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    m_readPastEnd = false;
    // With buffering, QIODevice would read ahead of the caller and could set the flag too early.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void EndWatchedFile::close()
{
    QIODevice::close();
    m_file.close();
}

bool EndWatchedFile::seek(qint64 position)
{
    // Both positions must move together, as reads take their data from m_file.
    return QIODevice::seek(position) && m_file.seek(position);
}

qint64 EndWatchedFile::readData(char *data, qint64 maxSize)
{
    // Checked before reading: from byte 4 of 10, a request for 16 returns 6 and leaves the flag
    // alone; the next one sets it.
    if (maxSize > 0 && m_file.atEnd())
        m_readPastEnd = true;
    return m_file.read(data, maxSize);
}

qint64 EndWatchedFile::writeData(const char *, qint64)
{
    return -1;
}
