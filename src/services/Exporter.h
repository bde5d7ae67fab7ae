#pragma once

#include "document/BeautifySettings.h"
#include "document/Document.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// Final images out of the program: PNG files whose resolution records the pixel scale, named
// after the capture's title and time, into the capture folder, a chosen file or a private
// temporary folder. Failures come back as the text the user is shown.
class EffectCache;
class QWidget;

namespace Exporter {

// The final image of a document: its composition with the frame and every annotation, and
// nothing of the editor, in sRGB with premultiplied alpha. Nothing when it has no pixels.
std::optional<QImage> render(const Document& document, const BeautifySettings& beautify, EffectCache& cache);

// The image marked with its resolution, 72 dpi per unit of pixel scale; pixels are unchanged.
QImage withResolution(const QImage& image, qreal pixelScale);

// The PNG of the image with its resolution; nothing when encoding fails.
std::optional<QByteArray> pngData(const QImage& image, qreal pixelScale);

// Writes the PNG atomically: the destination is replaced only once every byte is on disk.
// On failure returns false and sets error to the encoder's or the file system's message.
bool write(const QImage& image, qreal pixelScale, const QString& path, QString* error = nullptr);

// "Vantrope <title> <stamp>.png", or "Vantrope <stamp>.png" without a usable title.
QString defaultFileName(const std::optional<QString>& title);

// Writes into the capture folder `folder` (the default one when it is not absolute) under a
// fresh name, numbered when the name is taken. Returns the written file's path, or nothing
// with error set.
std::optional<QString> quickSave(const QString& folder, const QImage& image, qreal pixelScale,
                                 const std::optional<QString>& title, QString* error = nullptr);
// The same with the PNG already made (pngData), so a caller that also copies it encodes it once.
std::optional<QString> quickSave(const QString& folder, const QByteArray& png, const std::optional<QString>& title,
                                 QString* error = nullptr);

// Asks where to save, in the capture folder `folder` (as for quickSave) under a fresh name,
// and writes there, replacing the chosen file; says how it went in a toast. Modal to the
// window when there is one, otherwise to the whole program.
void savePanel(const QString& folder, const QImage& image, qreal pixelScale, const std::optional<QString>& title,
               QWidget* window);

// Writes into the user's private temporary folder, replacing a file of the same name. The file
// is handed to other programs, which may read it long after (a mail client when it sends), so it
// stays until this program quits.
std::optional<QString> temporaryFile(const QImage& image, qreal pixelScale,
                                     const std::optional<QString>& title);
// Removes what is left in the private temporary folder by runs that ended without quitting.
// Only for the one running program: another one's files may still be in use.
void clearTemporaryFolder();

// The time file names are stamped with; an empty clock restores the system clock. For tests.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);

} // namespace Exporter
