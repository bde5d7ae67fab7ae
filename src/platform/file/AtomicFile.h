#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Whole-file writes that either land completely or leave the old file as it was. QSaveFile
// alone is not enough: its commit does not check the bytes still in Qt's buffer, so on a full
// disk a small file would be committed empty.
namespace AtomicFile {

// Writes every byte to the device and, for a file, pushes them out of Qt's buffer. On failure
// returns false with the file system's reason in `reason`.
bool writeAll(QIODevice& device, const QByteArray& bytes, QString* reason = nullptr);

// Replaces the file at `path` with `bytes` atomically. On failure the old file is untouched and
// `reason` holds the file system's reason.
bool replace(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

} // namespace AtomicFile
