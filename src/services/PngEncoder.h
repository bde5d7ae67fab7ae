#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The one PNG encoder of every saved, copied and temporary file. Opaque images (every capture)
// are written as 8-bit RGB, others as RGBA; each row gets libpng's adaptive filter choice, and
// the rows are deflated in bands on several threads that join into one zlib stream. The file is
// a little smaller than libpng's defaults make it, in a fraction of their time.
namespace PngEncoder {

// The PNG of the image with its resolution (dots per metre) and colour space; nothing when
// libpng or zlib fail. `bandRows` splits the image into bands of that many rows; 0 chooses
// bands for the machine's threads.
std::optional<QByteArray> encode(const QImage& image, int dotsPerMetre, int bandRows = 0);

} // namespace PngEncoder
