#pragma once

#include <QFile>
#include <QIODevice>

// A regular file handed to Qt's image readers, named by the bytes the file system knows it by
// (a name need not be valid UTF-8), that notes whether the reader asked for bytes past its end.
// The JPEG reader makes up an end for a cut-off file and reports the half-grey picture as read;
// asking past the end is how such a file shows.
class EndWatchedFile : public QIODevice
{
    Q_OBJECT

public:
    explicit EndWatchedFile(const QByteArray &fileName, QObject *parent = nullptr);

    // Read-only and unbuffered, so that every read reaches the file as the reader asked for it.
    // Fails for anything but a regular file: a pipe or a device would block the reader.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 position) override;

    // Whether any read since opening started at the end of the file.
    bool readPastEnd() const { return m_readPastEnd; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QByteArray m_fileName;
    QFile m_file;
    bool m_readPastEnd = false;
};
