#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// Pictures read from image files the user picks, with the resolution the file itself records.
namespace ImageFile {

struct Picture {
    QImage image;
    // Horizontal dots per inch as the file records them; nothing when it records none.
    std::optional<qreal> dotsPerInch;

    // Image pixels per point: the resolution over 72 dpi, rounded half away from zero, for files
    // finer than 100 dpi; 1 for every other file. Resolutions no screen has are capped at 8, so
    // such a file is not shown as a speck.
    qreal pixelScale() const;
};

// The first image (first page or frame) of the local file at `file`; nothing when the file
// cannot be read, is not an image, decodes only in part or to nothing, or would take more than
// 512 MB decoded.
std::optional<Picture> read(const QUrl &file);

// Whether the local file at `file` looks like a picture read() can decode, judged from its
// first bytes alone.
bool mayRead(const QUrl &file);

using Answer = std::function<void(const QList<std::optional<Picture>> &pictures)>;
// Reads `files` off the GUI thread and hands their pictures, in the same order, to `answer` on
// the GUI thread, unless `context` is gone by then. Files are decoded one at a time, the
// requests in the order made, so a slow or huge file never freezes the program and at most one
// picture is being decoded at once.
void readLater(const QList<QUrl> &files, QObject *context, Answer answer);

// File name patterns of every format read() can decode ("*.png", "*.heic", ...).
QStringList namePatterns();

} // namespace ImageFile
