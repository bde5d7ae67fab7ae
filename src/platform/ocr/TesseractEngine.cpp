// The Tesseract side of TextRecognizer, built as a module loaded on first use.
#include "platform/ocr/TextRecognizer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QWaitCondition>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

// Starting an engine costs a few hundred milliseconds, so engines are kept once a recognition
// is done, per language list, for any thread to reuse, until they are let go. An engine serves
// one recognition at a time: concurrent recognitions each take their own.
class EnginePool {
public:
    // One that waits, else the one being prepared once it is ready; none when there is neither.
    Engine take(const QString &languages)
    {
        QMutexLocker locker(&m_mutex);
        std::vector<Engine> &idle = m_idle[languages];
        while (idle.empty() && m_preparing[languages] > 0)
            m_prepared.wait(&m_mutex);
        if (idle.empty())
            return nullptr;
        Engine engine = std::move(idle.back());
        idle.pop_back();
        return engine;
    }

    void giveBack(const QString &languages, Engine engine)
    {
        QMutexLocker locker(&m_mutex);
        m_idle[languages].push_back(std::move(engine));
    }

    // Whether an engine for these languages is to be prepared: none waits or is on its way.
    bool startPreparing(const QString &languages)
    {
        QMutexLocker locker(&m_mutex);
        if (!m_idle[languages].empty() || m_preparing[languages] > 0)
            return false;
        ++m_preparing[languages];
        return true;
    }

    // The engine startPreparing asked for, or none when it could not start.
    void prepared(const QString &languages, Engine engine)
    {
        QMutexLocker locker(&m_mutex);
        --m_preparing[languages];
        if (engine)
            m_idle[languages].push_back(std::move(engine));
        m_prepared.wakeAll();
    }

    // Ends the engines that wait; those at work stay.
    void clear()
    {
        // They end outside the lock: an engine takes a while to go.
        std::map<QString, std::vector<Engine>> ended;
        {
            QMutexLocker locker(&m_mutex);
            std::swap(ended, m_idle);
        }
        ended.clear();
        // Tesseract keeps the dictionaries of ended engines for the next one to start; those of
        // engines at work stay.
        tesseract::TessBaseAPI::ClearPersistentCache();
    }

    int count()
    {
        QMutexLocker locker(&m_mutex);
        int engines = 0;
        for (const auto &[languages, idle] : m_idle)
            engines += int(idle.size());
        return engines;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_prepared;
    std::map<QString, std::vector<Engine>> m_idle;
    std::map<QString, int> m_preparing;
};

EnginePool &enginePool()
{
    static EnginePool pool;
    return pool;
}

bool loadedEvery(const tesseract::TessBaseAPI &engine, const QStringList &languages)
{
    std::vector<std::string> loaded;
    engine.GetLoadedLanguagesAsVector(&loaded);
    return std::ranges::all_of(languages, [&loaded](const QString &language) {
        return std::ranges::find(loaded, language.toStdString()) != loaded.end();
    });
}

Engine startEngine(const QStringList &languages)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Tesseract's notes (resolution estimates and the like) mean nothing to the user.
    const std::vector<std::string> names{"debug_file"};
    const std::vector<std::string> values{"/dev/null"};
    const QByteArray codes = languages.join(u'+').toUtf8();
    // No data path: Tesseract takes TESSDATA_PREFIX, else the system's tessdata folder.
    if (engine->Init(nullptr, codes.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
                     &values, false)
        != 0)
        return nullptr;
    // Init also succeeds when only some of the languages load, which would read worse unseen.
    if (!loadedEvery(*engine, languages))
        return nullptr;
    // The library's default treats the image as one block of text; screenshots have a layout.
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

// Tesseract reads grey levels; transparent parts would read as black, so they become white.
QImage greyOnWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QRectF(flat.rect()), image, QRectF(image.rect()));
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

// Tesseract's pixel box (top-left origin, right and bottom exclusive) in the normalised,
// bottom-left space of TextObservation.
QRectF normalisedBox(int left, int top, int right, int bottom, QSize size)
{
    const qreal width = size.width();
    const qreal height = size.height();
    return QRectF(left / width, (height - bottom) / height, (right - left) / width,
                  (bottom - top) / height);
}

std::optional<QString> candidate(const char *utf8)
{
    // Line texts end in line feeds, the last line of a paragraph in two.
    const QString text = QString::fromUtf8(utf8).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QList<TextObservation> textLines(tesseract::TessBaseAPI &engine, QSize size)
{
    QList<TextObservation> lines;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line || line->Empty(tesseract::RIL_TEXTLINE))
        return lines;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!line->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            continue;
        const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        lines.append({normalisedBox(left, top, right, bottom, size), candidate(text.get())});
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

std::optional<QList<TextObservation>> read(tesseract::TessBaseAPI &engine, const QImage &image)
{
    const QImage grey = greyOnWhite(image);
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    std::optional<QList<TextObservation>> lines;
    if (engine.Recognize(nullptr) == 0)
        lines = textLines(engine, grey.size());
    engine.Clear();
    return lines;
}

std::optional<QList<TextObservation>> recognize(const QImage &image, const QStringList &languages)
{
    if (image.isNull())
        return QList<TextObservation>{};
    // Tesseract splits small loops over OpenMP threads (with a thread count of its own), whose
    // idle workers spin waiting for the next loop: three times the CPU for no shorter a wait.
    // With no level of parallel regions active, each runs on the calling thread alone.
    omp_set_max_active_levels(0);
    const QString key = languages.join(u'+');
    Engine engine = enginePool().take(key);
    if (!engine)
        engine = startEngine(languages);
    if (!engine)
        return std::nullopt;
    std::optional<QList<TextObservation>> lines = read(*engine, image);
    enginePool().giveBack(key, std::move(engine));
    return lines;
}

} // namespace

// The module's entry, which TextRecognizer::recognize resolves by this name.
extern "C" Q_DECL_EXPORT void vantrope_recognize_text(const QImage &image, const QStringList &languages,
                                                      std::optional<QList<TextObservation>> *lines)
{
    *lines = recognize(image, languages);
}

extern "C" Q_DECL_EXPORT void vantrope_prepare_text_engine(const QStringList &languages)
{
    const QString key = languages.join(u'+');
    if (enginePool().startPreparing(key))
        enginePool().prepared(key, startEngine(languages));
}

extern "C" Q_DECL_EXPORT void vantrope_release_text_engines()
{
    enginePool().clear();
}

extern "C" Q_DECL_EXPORT int vantrope_waiting_text_engines()
{
    return enginePool().count();
}
