#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

// A folder on a file system with no space left. Where the tests may mount one (as root), it is
// a small tmpfs filled to the last byte; elsewhere the process's file-size limit is set to zero
// (or to the room left) while full, so writes that would grow a file fail the same way, with "File too large"
// instead of "No space left on device".
class FullDisk
{
public:
    FullDisk()
    {
        const QByteArray where = QFile::encodeName(m_dir.path());
        m_mounted = ::mount("fulldisk", where.constData(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk()
    {
        empty();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Leaves only `room` bytes free; files already there stay as they are.
    void fill(qint64 room = 0)
    {
        if (m_mounted) {
            QFile filler(filePath(QStringLiteral(".filler")));
            filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            const QByteArray block(4096, 'x');
            while (filler.write(block) > 0) {
            }
            filler.resize(std::max<qint64>(0, filler.size() - room));
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{rlim_t(room), m_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
        m_limited = true;
    }

    // Gives the space back.
    void empty()
    {
        if (m_mounted)
            QFile::remove(filePath(QStringLiteral(".filler")));
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_previousHandler);
            m_limited = false;
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_limit{};
    void (*m_previousHandler)(int) = nullptr;
};
