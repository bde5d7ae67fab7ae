#pragma once

#include <QImage>
#include <QString>

// Puts the image on the clipboard and says so in a toast with `message` and `symbol`; when the
// image cannot be put there, the toast says that instead. Returns whether it was copied.
bool copyImageAndTell(const QImage &image, qreal pixelScale, const QString &message, const QString &symbol);
