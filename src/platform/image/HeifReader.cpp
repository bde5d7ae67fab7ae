#include "platform/image/HeifReader.h"

#include "platform/EngineModule.h"

namespace {

using CanRead = bool (*)(const QByteArray &);
using Read = void (*)(const QByteArray &, qint64, std::optional<QImage> *);

QFunctionPointer entry(const char *symbol)
{
    return resolveInEngineModule(QStringLiteral(HEIF_MODULE_FILE), QStringLiteral(VANTROPE_MODULES_INSTALLED),
                                 QStringLiteral(HEIF_MODULE_BUILD_DIR), symbol);
}

} // namespace

namespace HeifReader {

// Checking the header loads the module; a file of any other kind is never read by it.
bool canRead(const QByteArray &header)
{
    static const auto check = reinterpret_cast<CanRead>(entry("vantrope_heif_can_read"));
    return check && check(header);
}

std::optional<QImage> read(const QByteArray &fileName, qint64 maxPixels)
{
    static const auto decode = reinterpret_cast<Read>(entry("vantrope_heif_read"));
    std::optional<QImage> image;
    if (decode)
        decode(fileName, maxPixels, &image);
    return image;
}

} // namespace HeifReader
