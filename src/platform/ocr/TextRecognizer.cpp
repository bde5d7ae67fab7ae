#include "platform/ocr/TextRecognizer.h"

#include "platform/EngineModule.h"
#include "platform/FreedMemory.h"
#include "platform/IdleRelease.h"

namespace {

using namespace std::chrono_literals;

using Recognize = void (*)(const QImage &, const QStringList &, std::optional<QList<TextObservation>> *);
using Prepare = void (*)(const QStringList &);
using Release = void (*)();
using Count = int (*)();

template <typename Function>
Function resolved(const char *symbol)
{
    return reinterpret_cast<Function>(resolveInEngineModule(QStringLiteral(OCR_MODULE_FILE),
                                                            QStringLiteral(VANTROPE_MODULES_INSTALLED),
                                                            QStringLiteral(OCR_MODULE_BUILD_DIR), symbol));
}

// The four languages' models take tens of megabytes, more than the rest of the program waiting
// in the tray.
IdleRelease &idleEngines()
{
    static IdleRelease release(1min, [] {
        static const auto releaseEngines = resolved<Release>("vantrope_release_text_engines");
        if (releaseEngines) {
            releaseEngines();
            giveFreedMemoryBack();
        }
    });
    return release;
}

} // namespace

namespace TextRecognizer {

std::optional<QList<TextObservation>> recognize(const QImage &image, const QStringList &languages)
{
    static const auto run = resolved<Recognize>("vantrope_recognize_text");
    std::optional<QList<TextObservation>> lines;
    if (run) {
        run(image, languages, &lines);
        // The engine stays; what it took for this image can go.
        giveFreedMemoryBack();
        idleEngines().touch();
    }
    return lines;
}

void prepare(const QStringList &languages)
{
    static const auto start = resolved<Prepare>("vantrope_prepare_text_engine");
    if (start) {
        start(languages);
        idleEngines().touch();
    }
}

void setIdleTime(std::chrono::milliseconds idle)
{
    idleEngines().setIdleTime(idle);
}

int waitingEngines()
{
    static const auto count = resolved<Count>("vantrope_waiting_text_engines");
    return count ? count() : 0;
}

} // namespace TextRecognizer
