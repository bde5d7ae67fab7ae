#include "platform/ocr/TextRecognizer.h"

#include "platform/EngineModule.h"

namespace {

using Recognize = void (*)(const QImage &, const QStringList &, std::optional<QList<TextObservation>> *);

Recognize engine()
{
    static const auto recognize = reinterpret_cast<Recognize>(
        resolveInEngineModule(QStringLiteral(OCR_MODULE_FILE), QStringLiteral(VANTROPE_MODULES_INSTALLED),
                              QStringLiteral(OCR_MODULE_BUILD_DIR), "vantrope_recognize_text"));
    return recognize;
}

} // namespace

namespace TextRecognizer {

std::optional<QList<TextObservation>> recognize(const QImage &image, const QStringList &languages)
{
    std::optional<QList<TextObservation>> lines;
    if (const Recognize run = engine())
        run(image, languages, &lines);
    return lines;
}

} // namespace TextRecognizer
