#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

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

// The first image of the file (first page or frame); nothing when the file cannot be read, is
// not an image or is too large to decode.
std::optional<Picture> read(const QString &path);

// File name patterns of every format read() can decode ("*.png", "*.heic", ...).
QStringList namePatterns();

} // namespace ImageFile
