// The program one text recognition engine runs in (see TextEngineProcess.h): Tesseract's
// models and libraries live here, so that all of it goes back to the system when the engine
// ends. Its argument is the list of Tesseract languages ("spa+eng+por+fra", the first one
// leading); its standard input and output are the socket of TextEngineWire.h.
#include "platform/ocr/TextEngineWire.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Engine = std::unique_ptr<tesseract::TessBaseAPI>;
using TextEngineWire::Line;

std::vector<std::string> split(const std::string &languages)
{
    std::vector<std::string> codes;
    std::istringstream list(languages);
    for (std::string code; std::getline(list, code, '+');)
        codes.push_back(code);
    return codes;
}

bool loadedEvery(const tesseract::TessBaseAPI &engine, const std::string &languages)
{
    std::vector<std::string> loaded;
    engine.GetLoadedLanguagesAsVector(&loaded);
    return std::ranges::all_of(split(languages), [&loaded](const std::string &language) {
        return std::ranges::find(loaded, language) != loaded.end();
    });
}

Engine startEngine(const std::string &languages)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Tesseract's notes (resolution estimates and the like) mean nothing to the user.
    const std::vector<std::string> names{"debug_file"};
    const std::vector<std::string> values{"/dev/null"};
    // No data path: Tesseract takes TESSDATA_PREFIX, else the system's tessdata folder.
    if (engine->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    // Init also succeeds when only some of the languages load, which would read worse unseen.
    if (!loadedEvery(*engine, languages))
        return nullptr;
    // The library's default treats the image as one block of text; screenshots have a layout.
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

std::vector<Line> textLines(tesseract::TessBaseAPI &engine)
{
    std::vector<Line> lines;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line || line->Empty(tesseract::RIL_TEXTLINE))
        return lines;
    do {
        Line found;
        if (!line->BoundingBox(tesseract::RIL_TEXTLINE, &found.left, &found.top, &found.right, &found.bottom))
            continue;
        const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (text)
            found.text = text.get();
        lines.push_back(std::move(found));
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

std::optional<std::vector<Line>> read(tesseract::TessBaseAPI &engine, const TextEngineWire::GreyImage &image)
{
    engine.SetImage(image.pixels.data(), image.width, image.height, 1, image.bytesPerLine);
    std::optional<std::vector<Line>> lines;
    if (engine.Recognize(nullptr) == 0)
        lines = textLines(engine);
    engine.Clear();
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    constexpr int socket = 0;
    // Tesseract splits small loops over OpenMP threads (with a thread count of its own), whose
    // idle workers spin waiting for the next loop: three times the CPU for no shorter a wait.
    // With no level of parallel regions active, each runs on the calling thread alone.
    omp_set_max_active_levels(0);
    const Engine engine = startEngine(argv[1]);
    if (!TextEngineWire::sendValue(socket, std::uint8_t(engine ? 1 : 0)) || !engine)
        return 1;
    while (const std::optional<TextEngineWire::GreyImage> image = TextEngineWire::receiveImage(socket)) {
        if (!TextEngineWire::sendLines(socket, read(*engine, *image)))
            break;
    }
    // The system takes the engine back whole: ending it piece by piece would only keep the
    // program that waits for this one's end waiting longer.
    _exit(0);
}
